/*
 * Keeps surface descriptions, texture levels and buffer bytes in CPU memory and hands out pointers
 * to the bytes under lock rules. A lock first runs CheckLock, then passes that verdict to the back
 * end's hook, whose answer replaces it; the lock is recorded and the pointer returned only if the
 * final result is a success. An unlock follows the same route and drops the record last. Textures
 * track one lock for each level, while both buffer kinds share CpuBufferStorage and the LockBuffer
 * and UnlockBuffer templates. Without hooks the rules' own verdict stands.
 */
#include "platform/d3d/CpuResources.h"

#include <algorithm>
#include <cstring>

namespace platform::gfx {

Resource::~Resource() = default;
ResourceHooks::~ResourceHooks() = default;

namespace {

// Rows start on 4-byte boundaries, as a device would lay them out; callers must honour the pitch.
uint32_t AlignedPitch(Format format, uint32_t width) {
    uint32_t row = RowBytes(format, width);
    // Rounds up to a multiple of 4, so a 15-byte row gets a pitch of 16; rows of compressed blocks
    // stay unpadded.
    return IsCompressed(format) ? row : (row + 3u) & ~3u;
}

}  // namespace

CpuSurface::CpuSurface(uint32_t serial, const SurfaceDesc& desc, std::shared_ptr<ResourceHooks> hooks)
    : Surface(serial), m_desc(desc), m_hooks(std::move(hooks)) {}

CpuSurface::~CpuSurface() {
    // The destructor body runs before the members go, so the hook still sees a complete resource.
    if (m_hooks) m_hooks->OnDestroy(*this);
}

void CpuSurface::PreLoad() {
    if (m_hooks) m_hooks->OnPreLoad(*this);
}

Result CpuSurface::GetDesc(SurfaceDesc& out) const {
    out = m_desc;
    return kOk;
}

CpuTexture::CpuTexture(uint32_t serial, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                       Format format, Pool pool, std::shared_ptr<ResourceHooks> hooks)
    : Texture(serial), m_usage(usage), m_format(format), m_pool(pool), m_hooks(std::move(hooks)) {
    // A count of 0 becomes 1 and an excessive one is cut to the full chain, so at least one level
    // exists.
    levels = std::clamp<uint32_t>(levels, 1, MipChainLength(width, height));
    m_levels.resize(levels);
    for (uint32_t i = 0; i < levels; ++i) {
        Level& l = m_levels[i];
        // Each side halves on its own and stops at 1: level 5 of a 64x16 texture is 2x1.
        l.width = std::max<uint32_t>(1, width >> i);
        l.height = std::max<uint32_t>(1, height >> i);
        l.pitch = AlignedPitch(format, l.width);
        // Widening before the multiplication keeps the byte count from wrapping at 32 bits.
        l.bytes.assign(size_t(l.pitch) * RowCount(format, l.height), 0);
    }
}

CpuTexture::~CpuTexture() {
    if (m_hooks) m_hooks->OnDestroy(*this);
}

void CpuTexture::PreLoad() {
    if (m_hooks) m_hooks->OnPreLoad(*this);
}

Result CpuTexture::GetLevelDesc(uint32_t level, SurfaceDesc& out) const {
    if (level >= m_levels.size()) return kInvalidCall;
    out = SurfaceDesc{};
    out.format = m_format;
    out.type = ResourceType::Surface;
    out.usage = m_usage;
    out.pool = m_pool;
    out.width = m_levels[level].width;
    out.height = m_levels[level].height;
    return kOk;
}

Result CpuTexture::CheckLock(uint32_t level, const Rect* rect, uint32_t flags) const {
    // Locks are exclusive within a level, but different levels may be locked at the same time.
    if (level >= m_levels.size() || m_levels[level].lockFlags != kUnlocked) return kInvalidCall;
    const bool dynamic = (m_usage & Usage::Dynamic) != 0;
    if (m_pool == Pool::Default && !dynamic) return kInvalidCall;
    if ((flags & LockFlags::NoOverwrite) != 0) return kInvalidCall;
    // Discarding needs a dynamic texture and contradicts a read-only lock, which wants the old
    // contents.
    if ((flags & LockFlags::Discard) != 0 && (!dynamic || (flags & LockFlags::ReadOnly) != 0))
        return kInvalidCall;
    if (rect) {
        const Level& l = m_levels[level];
        // Empty and inverted rectangles fail here too. Once left and top are known to be
        // non-negative and smaller than right and bottom, the casts to unsigned cannot change a
        // value.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            uint32_t(rect->right) > l.width || uint32_t(rect->bottom) > l.height)
            return kInvalidCall;
        if (IsCompressed(m_format)) {
            // Compressed data is addressed in 4x4 blocks, so edges must fall on multiples of 4,
            // except that right and bottom may stop at the level's own edge. In a level 6 wide,
            // right may be 4 or 6 but not 5.
            auto aligned = [](int32_t v, uint32_t edge) { return v % 4 == 0 || uint32_t(v) == edge; };
            if (rect->left % 4 || rect->top % 4 || !aligned(rect->right, l.width) ||
                !aligned(rect->bottom, l.height))
                return kInvalidCall;
        }
    }
    return kOk;
}

Result CpuTexture::LockRect(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) {
    Result r = CheckLock(level, rect, flags);
    // The hook also hears of locks the rules refused. Nothing has been recorded yet, so a refusal
    // leaves the level unlocked.
    if (m_hooks) r = m_hooks->OnLock(*this, {level, 0, 0, flags, rect}, r);
    if (Failed(r)) return r;
    Level& l = m_levels[level];
    size_t offset = 0;
    if (rect) {
        const bool blocks = IsCompressed(m_format);
        const uint32_t row = uint32_t(blocks ? rect->top / 4 : rect->top);
        const uint32_t column = uint32_t(blocks ? rect->left / 4 : rect->left);
        const uint32_t columnBytes = blocks ? BlockBytes(m_format) : FormatBitsPerPixel(m_format) / 8;
        // For DXT1, with 8-byte blocks, left 8 and top 4 mean block column 2 of block row 1: one
        // pitch plus 16 bytes.
        offset = size_t(row) * l.pitch + size_t(column) * columnBytes;
    }
    // The flags double as the locked mark, so even flags of 0 count as locked; UnlockRect reads
    // them back to tell whether the lock could write.
    l.lockFlags = flags;
    out.pitch = int32_t(l.pitch);
    out.bits = l.bytes.data() + offset;
    return kOk;
}

Result CpuTexture::UnlockRect(uint32_t level) {
    Result r = level < m_levels.size() && m_levels[level].lockFlags != kUnlocked ? kOk : kInvalidCall;
    // Testing the result first keeps an out-of-range level from being used as an index.
    const bool written = Succeeded(r) && (m_levels[level].lockFlags & LockFlags::ReadOnly) == 0;
    // The level still counts as locked while the hook runs, and stays so if the hook returns a
    // failure.
    if (m_hooks) r = m_hooks->OnUnlock(*this, level, written, r);
    if (Failed(r)) return r;
    m_levels[level].lockFlags = kUnlocked;
    return kOk;
}

CpuBufferStorage::CpuBufferStorage(uint32_t bytes, uint32_t usage, Pool pool)
    : m_bytes(new uint8_t[bytes]), m_size(bytes), m_usage(usage), m_pool(pool) {}

// Const because Bytes() may trigger it on a const buffer; the contents a reader sees do not
// change, only when the zeros are written.
void CpuBufferStorage::Clear() const {
    std::memset(m_bytes.get(), 0, m_size);
    m_cleared = true;
}

Result CpuBufferStorage::CheckLock(uint32_t offset, uint32_t& size, uint32_t flags) const {
    if (IsLocked() || offset >= Size()) return kInvalidCall;
    // Resolves 0 to the rest of the buffer in the caller's variable: offset 40 of 100 bytes gives
    // 60. The offset check above keeps the subtraction from wrapping.
    if (size == 0) size = Size() - offset;
    // Summed in 64 bits, since offset 16 plus size 0xFFFFFFF8 would wrap to 8 and pass.
    if (uint64_t(offset) + size > Size()) return kInvalidCall;
    const bool dynamic = (m_usage & Usage::Dynamic) != 0;
    const uint32_t discard = flags & LockFlags::Discard, noOverwrite = flags & LockFlags::NoOverwrite;
    if ((discard || noOverwrite) && !dynamic) return kInvalidCall;
    if (discard && (noOverwrite || (flags & LockFlags::ReadOnly))) return kInvalidCall;
    return kOk;
}

// Checks nothing itself, so CheckLock must have accepted the same arguments. A discarding lock
// returns the same memory, without clearing it again.
void* CpuBufferStorage::Lock(uint32_t offset, uint32_t size, uint32_t flags) {
    if (!m_cleared) {
        // The clear is skipped only when the caller promises to write the whole buffer; a partial
        // or read-only lock would otherwise expose uninitialised bytes.
        const bool writesAll =
            (flags & LockFlags::WritesAll) && !(flags & LockFlags::ReadOnly) && offset == 0 && size == m_size;
        if (writesAll)
            m_cleared = true;
        else
            Clear();
    }
    // After a discard the device hands out fresh memory: nothing drawn so far is in the way.
    if (flags & LockFlags::Discard) m_drawnBegin = m_drawnEnd = 0;
    m_lockFlags = flags;
    return m_bytes.get() + offset;
}

// Keeps one range that spans all draws, gaps included: [0, 10) and [50, 60) become [0, 60), so
// OverlapsDrawn may report bytes no draw has read, but does not miss any that were marked.
void CpuBufferStorage::MarkDrawn(uint64_t begin, uint64_t end) {
    if (begin >= end) return;
    // An empty range is replaced rather than merged, or its 0 would stretch a first draw of [50,
    // 60) down to 0.
    if (m_drawnBegin == m_drawnEnd) {
        m_drawnBegin = begin;
        m_drawnEnd = end;
    } else {
        m_drawnBegin = std::min(m_drawnBegin, begin);
        m_drawnEnd = std::max(m_drawnEnd, end);
    }
}

bool CpuBufferStorage::OverlapsDrawn(uint32_t offset, uint32_t size) const {
    // Both ranges are half-open, so a lock starting at 60 does not touch a drawn range ending at
    // 60.
    return m_drawnBegin < m_drawnEnd && offset < m_drawnEnd && uint64_t(offset) + size > m_drawnBegin;
}

namespace {

template <typename Buffer>
Result LockBuffer(Buffer& buffer, CpuBufferStorage& storage, ResourceHooks* hooks, uint32_t offset,
                  uint32_t size, void** data, uint32_t flags) {
    // CheckLock resolves a size of 0 in this local copy, so the hook and Lock both get the real
    // byte count.
    Result r = data ? storage.CheckLock(offset, size, flags) : kInvalidCall;
    if (hooks) r = hooks->OnLock(buffer, {0, offset, size, flags, nullptr}, r);
    if (Failed(r)) return r;
    *data = storage.Lock(offset, size, flags);
    return kOk;
}

template <typename Buffer>
Result UnlockBuffer(Buffer& buffer, CpuBufferStorage& storage, ResourceHooks* hooks) {
    Result r = storage.IsLocked() ? kOk : kInvalidCall;
    // Must be read before Unlock(), which overwrites the flags it depends on.
    const bool written = Succeeded(r) && !storage.LockWasReadOnly();
    if (hooks) r = hooks->OnUnlock(buffer, 0, written, r);
    if (Failed(r)) return r;
    storage.Unlock();
    return kOk;
}

}  // namespace

CpuVertexBuffer::CpuVertexBuffer(uint32_t serial, uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                                 std::shared_ptr<ResourceHooks> hooks)
    : VertexBuffer(serial), m_storage(bytes, usage, pool), m_fvf(fvf), m_hooks(std::move(hooks)) {}

CpuVertexBuffer::~CpuVertexBuffer() {
    if (m_hooks) m_hooks->OnDestroy(*this);
}

void CpuVertexBuffer::PreLoad() {
    if (m_hooks) m_hooks->OnPreLoad(*this);
}

Result CpuVertexBuffer::GetDesc(VertexBufferDesc& out) const {
    out.usage = m_storage.Usage();
    out.pool = m_storage.GetPool();
    out.size = m_storage.Size();
    out.fvf = m_fvf;
    return kOk;
}

Result CpuVertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    return LockBuffer(*this, m_storage, m_hooks.get(), offset, size, data, flags);
}

Result CpuVertexBuffer::Unlock() {
    return UnlockBuffer(*this, m_storage, m_hooks.get());
}

CpuIndexBuffer::CpuIndexBuffer(uint32_t serial, uint32_t bytes, uint32_t usage, Format format, Pool pool,
                               std::shared_ptr<ResourceHooks> hooks)
    : IndexBuffer(serial), m_storage(bytes, usage, pool), m_format(format), m_hooks(std::move(hooks)) {}

CpuIndexBuffer::~CpuIndexBuffer() {
    if (m_hooks) m_hooks->OnDestroy(*this);
}

void CpuIndexBuffer::PreLoad() {
    if (m_hooks) m_hooks->OnPreLoad(*this);
}

Result CpuIndexBuffer::GetDesc(IndexBufferDesc& out) const {
    out.format = m_format;
    out.usage = m_storage.Usage();
    out.pool = m_storage.GetPool();
    out.size = m_storage.Size();
    return kOk;
}

Result CpuIndexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    // Offset and size are in bytes, not in indices, whatever the index format.
    return LockBuffer(*this, m_storage, m_hooks.get(), offset, size, data, flags);
}

Result CpuIndexBuffer::Unlock() {
    return UnlockBuffer(*this, m_storage, m_hooks.get());
}

}  // namespace platform::gfx
