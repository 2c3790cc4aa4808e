/*
 * Simulates a pool of short-lived sprites and turns the living ones into quads. Init sizes the
 * pool and rolls the emitter's values; each Update2 then ages and drops particles, emits new ones
 * through InitParticle and PlaceParticle, and marks the geometry for BuildGeometry to fill. The
 * living particles are one run of an array, given by m_first and m_live, which both the update and
 * the geometry walk from the newest end. Speed, size and colour follow three keys over an age from
 * 0 to 1. The order of the random draws is part of the behaviour: adding, removing or moving one
 * changes every particle after it.
 */
#include "fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "core/Quaternion.h"
#include "core/Random.h"
#include "core/RandomGaussian.h"
#include "fx/EffectFile.h"
#include "render/Camera.h"
#include "render/SceneRoot.h"
#include "render/TuvSet.h"

namespace {

constexpr float kParticleSystemTwoPi = 6.28318548f;
// Frames a particle may pick from; more is a broken file.
constexpr int32_t kMaxFrames = 4096;

// The sine and cosine of an angle through double arithmetic, without a branch, so that the compiler runs
// several particles at a time: the reduction to -pi/4..pi/4 in two parts of pi/2 and series that leave the
// float results as near as the C library's (now and then one unit in the last place apart). Good for
// |angle| < kSinCosLimit; FixSinCos takes the others to the library.
constexpr float kSinCosLimit = 1.0e6f;

inline void SinCos(float angle, float& sine, float& cosine) {
    constexpr double kTwoOverPi = 0.63661977236758134308;
    constexpr double kHalfPiHigh = 1.57079632673412561417;  // the first 33 bits of pi/2
    constexpr double kHalfPiLow = 6.07710050650619224932e-11;
    constexpr double kRound = 6755399441055744.0;  // 1.5 x 2^52: adding it rounds to an integer
    const double x = angle;
    // The sum pushes the fraction out of the mantissa, so k is the nearest whole number of quarter
    // turns and the low bits of shifted hold it too. Angle 2 gives 1.27, so k = 1 and r = 0.429.
    // Compiler options that let the addition and subtraction of kRound cancel would break this.
    const double shifted = x * kTwoOverPi + kRound;
    const double k = shifted - kRound;
    // Below the limit k needs at most 20 bits, so its product with the 33-bit high part is exact
    // in a double; the low part then restores the digits that were left off.
    const double r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
    const double r2 = r * r;
    const double s =
        r + r * r2 *
                (-1.0 / 6.0 + r2 * (1.0 / 120.0 +
                                    r2 * (-1.0 / 5040.0 + r2 * (1.0 / 362880.0 + r2 * (-1.0 / 39916800.0)))));
    const double c =
        1.0 +
        r2 * (-0.5 + r2 * (1.0 / 24.0 +
                           r2 * (-1.0 / 720.0 +
                                 r2 * (1.0 / 40320.0 + r2 * (-1.0 / 3628800.0 + r2 * (1.0 / 479001600.0))))));
    // The quarter turn k (its low bits are those of shifted) swaps the two and sets their signs.
    uint64_t quarter, sBits, cBits;
    std::memcpy(&quarter, &shifted, sizeof quarter);
    std::memcpy(&sBits, &s, sizeof sBits);
    std::memcpy(&cBits, &c, sizeof cBits);
    // All ones for an odd quarter turn, zero for an even one, so that the masks below exchange
    // sine and cosine without a branch.
    const uint64_t swap = 0 - (quarter & 1);
    uint64_t sineBits = (sBits & ~swap) | (cBits & swap);
    uint64_t cosineBits = (cBits & ~swap) | (sBits & swap);
    // Bit 1 of the quarter turn moves to bit 63, the sign of a double. For angle 2 (k = 1) the
    // sine is cos(0.429) = 0.909 and stays positive, while the cosine is sin(0.429) = 0.416 and
    // becomes negative, since (1 + 1) & 2 is set.
    sineBits ^= (quarter & 2) << 62;
    cosineBits ^= ((quarter + 1) & 2) << 62;
    double sineOut, cosineOut;
    std::memcpy(&sineOut, &sineBits, sizeof sineOut);
    std::memcpy(&cosineOut, &cosineBits, sizeof cosineOut);
    sine = static_cast<float>(sineOut);
    cosine = static_cast<float>(cosineOut);
}

// Angles out of SinCos's range (huge, infinite, not a number) through the library.
inline void FixSinCos(float angle, float& sine, float& cosine) {
    // Written as a negation because a comparison with NaN is false, which sends NaN to the library
    // too.
    if (!(std::fabs(angle) < kSinCosLimit)) {
        sine = std::sin(angle);
        cosine = std::cos(angle);
    }
}

// The two-piece rule of the speed, size and colour keys: start..middle up to the middle point, then
// middle..end. A middle point at the very end holds the middle value there instead of dividing by zero.
float PieceParameter(float age, const ParticleSystem::Piece& piece, int32_t& second) {
    // With the middle at 0.25, age 0.1 is in the first piece at 0.1 x 4 = 0.4, and age 0.5 is in
    // the second at 0.25 x 1.333 = 0.333.
    second = age >= piece.middle;
    return second ? (age - piece.middle) * piece.toEnd : age * piece.toMiddle;
}

// Continuing with the middle at 0.25: keys 2, 4 and 1 at age 0.5 give 4 + 0.333 x (1 - 4) = 3.
float Keys(float age, const ParticleSystem::Piece& piece, float start, float mid, float end) {
    int32_t second;
    const float t = PieceParameter(age, piece, second);
    return second ? mid + t * (end - mid) : start + t * (mid - start);
}

// Divides once here so that each particle only multiplies. 25 percent gives {0.25, 4, 1.333}. At 0
// percent every age from 0 up is in the second piece, so the zero toMiddle is not used; at 100
// percent only age 1 reaches the second piece, and the zero toEnd holds the middle value.
ParticleSystem::Piece MakePiece(float percent) {
    const float middle = percent * 0.01f;
    const float rest = 1.0f - middle;
    return {middle, middle != 0.0f ? 1.0f / middle : 0.0f, rest > 0.0f ? 1.0f / rest : 0.0f};
}

// The colour between a and b at t (both 0..1 in every channel, t in 0..1), packed as ARGB: each channel
// times 255, cut towards zero. The particles' own form of ColorLerpARGB, for their every frame.
inline uint32_t LerpARGB(const ColorValue& a, const ColorValue& b, float t) {
    // 1.0 becomes 255 and 0.5 becomes 127. Nothing is clamped or masked, so a channel above 1
    // would spill into the bits of its neighbour.
    auto channel = [t](float from, float to) {
        return static_cast<uint32_t>((from + (to - from) * t) * 255.0f);
    };
    return channel(a.a, b.a) << 24 | channel(a.r, b.r) << 16 | channel(a.g, b.g) << 8 | channel(a.b, b.b);
}

// Load and Read both come through here, so a new key is added in this one place and works for
// cached and already open files alike.
void ReadParticleSystem(ParticleSystem2Properties& p, EffectFileReader& in) {
    p.textureName = in.Text("textureName");
    p.isAdditive = in.Bool("isAdditive");
    p.isParticleFreeFromEmmiter = in.Bool("isParticleFreeFromEmmiter");
    p.particleLiveTime = in.Float("particleLiveTime");
    p.particleLiveTimeSpread = in.Float("particleLiveTimeSpread");
    p.stretchFactor = in.Float("stretchFactor");
    p.rotateSpeed = in.Angle("rotateSpeed");
    p.rotateSpeedSpread = in.Angle("rotateSpeedSpread");
    p.emitFrequency = in.Float("emitFrequency");
    p.emiterLiveTime = in.Float("emiterLiveTime");
    p.emiterLiveTimeSpread = in.Float("emiterLiveTimeSpread");
    p.emitterDelayTime = in.Float("emitterDelayTime");
    p.emitterDelayTimeSpread = in.Float("emitterDelayTimeSpread");
    p.sprayRadiusAngle = in.Angle("sprayRadiusAngle");
    p.startSpeed = in.Float("startSpeed");
    p.startSpeedSpread = in.Float("startSpeedSpread");
    p.middleSpeedFactor = in.Float("middleSpeedFactor");
    p.endSpeedFactor = in.Float("endSpeedFactor");
    p.speedMiddlePointPos = in.Float("speedMiddlePointPos");
    p.startColorMin = in.Color("startColorMin");
    p.startColorMax = in.Color("startColorMax");
    p.middleColor = in.Color("middleColor");
    p.endColor = in.Color("endColor");
    p.colorMiddlePointPos = in.Float("colorMiddlePointPos");
    p.startSize = in.Float("startSize");
    p.startSizeSpread = in.Float("startSizeSpread");
    p.middleSizeFactor = in.Float("middleSizeFactor");
    p.endSizeFactor = in.Float("endSizeFactor");
    p.sizeMiddlePointPos = in.Float("sizeMiddlePointPos");
    p.spawnArea = in.Vector("spawnArea");
    p.textureWidthInFrames = in.Int("textureWidthInFrames");
    p.textureHeightInFrames = in.Int("textureHeightInFrames");
    p.startFrameInTexture = in.Int("startFrameInTexture");
    p.frameCountToSelect = in.Int("frameCountToSelect");
    p.useGaussSpray = in.Bool("useGaussSpray");
}

}  // namespace

// Draws one random number even when the spread is 0, so changing a spread in a file does not shift
// the draws that follow.
float RandomSpread(float value, float spread) {
    return value + spread * EffectRandomSigned();
}

int32_t ParticleSystem2Properties::Load(ParticleSystem2Properties& params, const char* file) {
    return LoadEffectParameters<ParticleSystem2Properties, EFFECT_PARTICLESYSTEM>(
        params, file, "data/pfx/particlesystem/", "ParticleSystem2Properties", "ParticleSystem",
        &ReadParticleSystem);
}

void ParticleSystem2Properties::Read(ParticleSystem2Properties& params, INIFile& file) {
    EffectFileReader reader(file, "ParticleSystem");
    ReadParticleSystem(params, reader);
}

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() = default;

// Works on its own copy of the parameters, because the frame count may be corrected below. The
// emitter's life is drawn before its delay.
int32_t ParticleSystem::Init(const ParticleSystem2Properties& params) {
    m_params = params;
    SetTexture(LoadTexture(m_params.textureName.Text()));
    m_blendMode = m_params.isAdditive ? 3 : 6;

    // As many particles as are born during one life, plus one: 50 per second living 2 seconds ask
    // for 101. The life's spread is not counted, so when particles live longer than that, births
    // stop until a place is free. A result below 1 or NaN leaves the pool empty, and Update2 then
    // returns at once.
    const float wanted = m_params.emitFrequency * m_params.particleLiveTime + 1.0f;
    int32_t pool = 0;
    if (wanted >= static_cast<float>(kMaxPool)) {
        LogError("ParticleSystem::Init: %g particles asked for, %i made\n", static_cast<double>(wanted),
                 kMaxPool);
        pool = kMaxPool;
    } else if (wanted >= 1.0f) {
        pool = static_cast<int32_t>(wanted);
    }
    AllocateQuads(pool, 0);
    m_poolSize = pool;
    m_particles.assign(2 * static_cast<size_t>(pool), Particle{});
    m_first = 0;
    m_live = 0;

    m_emitterLife = RandomSpread(m_params.emiterLiveTime, m_params.emiterLiveTimeSpread);
    m_emitterDelay = RandomSpread(m_params.emitterDelayTime, m_params.emitterDelayTimeSpread);

    // Free particles stay behind in the world when the emitter moves, so their distance from it
    // has no limit known here.
    if (m_params.isParticleFreeFromEmmiter) {
        m_cullRadius = 0.0f;
    } else {
        const ParticleSystem2Properties& p = m_params;
        float h = p.startSize + p.startSizeSpread;
        if (p.endSizeFactor > 1.0f) h *= p.endSizeFactor;
        float v = p.startSpeed;
        if (p.middleSpeedFactor > 1.0f)
            v *= p.middleSpeedFactor > p.endSpeedFactor ? p.middleSpeedFactor : p.endSpeedFactor;
        else if (p.endSpeedFactor > 1.0f)
            v *= p.endSpeedFactor;
        if (p.stretchFactor > 0.0f)
            h += v * p.stretchFactor;
        else if (p.stretchFactor < 0.0f)
            h += -p.stretchFactor;
        // Size and streak length plus the distance flown in the longest life. Size 1, speed 2,
        // stretch 0.5 and life 3, with no spreads and factors of 1, give 1 + 1 + 2 x 3 = 8.
        m_cullRadius = h + v * (p.particleLiveTime + p.particleLiveTimeSpread);
    }

    // Without a frame to choose from the choice would divide by zero: such a file shows one frame.
    int32_t frames = m_params.frameCountToSelect;
    // The corrected count is written back because InitParticle takes a remainder by it and
    // BuildGeometry indexes m_frameRects with the result. Whoever raises it later through
    // GetParams would index past the table made here.
    if (frames < 1 || frames > kMaxFrames) {
        LogError("ParticleSystem::Init: frameCountToSelect %i taken as %i\n", frames,
                 frames < 1 ? 1 : kMaxFrames);
        frames = frames < 1 ? 1 : kMaxFrames;
        m_params.frameCountToSelect = frames;
    }
    // Particles store a frame relative to the first one: start frame 4 and a count of 3 put grid
    // cells 4, 5 and 6 at entries 0, 1 and 2.
    m_frameRects.resize(static_cast<size_t>(frames));
    for (int32_t k = 0; k < frames; ++k)
        m_frameRects[static_cast<size_t>(k)] = GridCell(
            m_params.startFrameInTexture + k, m_params.textureWidthInFrames, m_params.textureHeightInFrames);

    RefreshPieces();
    m_emitAccumulator = 0.0f;
    m_quadCount = 0;
    return 1;
}

// The emitter's remaining life and delay stay as they are, so an emitter whose life has run down
// to 0 emits again only after SetEmitterLife or Init.
void ParticleSystem::Reset() {
    m_first = 0;
    m_live = 0;
    m_emitAccumulator = 0.0f;
    m_quadCount = 0;
    m_geometryValid = 0;
}

// Must run before PlaceParticle, as its draws come first in the sequence. The time step and index
// are not used here; they are there for overrides.
void ParticleSystem::InitParticle(Particle& particle, float timeStep, int32_t index) {
    const ParticleSystem2Properties& p = m_params;
    particle.age = 0.0f;
    // A spread larger than the life can make the sum negative, and fabs turns that into a valid
    // life. An exact 0 is still possible and is handled in Advance and Update2.
    particle.lifeTime = std::fabs(RandomSpread(p.particleLiveTime, p.particleLiveTimeSpread));

    // One weight serves all four channels, so the colour lies on the straight line between the two
    // limits and the channels do not vary independently.
    const float w = EffectRandomUnit();
    particle.startColour = {p.startColorMin.r + w * (p.startColorMax.r - p.startColorMin.r),
                            p.startColorMin.g + w * (p.startColorMax.g - p.startColorMin.g),
                            p.startColorMin.b + w * (p.startColorMax.b - p.startColorMin.b),
                            p.startColorMin.a + w * (p.startColorMax.a - p.startColorMin.a)};

    particle.startSpeed = RandomSpread(p.startSpeed, p.startSpeedSpread);
    // Scaled from this particle's own start value, so its spread carries through its life: a start
    // of 4 with factor 0.5 gives 2. Size works the same way.
    particle.middleSpeed = particle.startSpeed * p.middleSpeedFactor;
    particle.endSpeed = particle.startSpeed * p.endSpeedFactor;

    particle.startSize = RandomSpread(p.startSize, p.startSizeSpread);
    particle.middleSize = particle.startSize * p.middleSizeFactor;
    particle.endSize = particle.startSize * p.endSizeFactor;

    particle.spin = RandomSpread(p.rotateSpeed, p.rotateSpeedSpread);
    // The low bit of one more draw picks the direction of turning, and it is drawn even when the
    // spin is 0.
    if (Random::NextEffect() & 1) particle.spin = -particle.spin;
    particle.angle = EffectRandomUnit() * kParticleSystemTwoPi;

    particle.size = particle.startSize;
    particle.colour = ColorLerpARGB(particle.startColour, particle.startColour, 0.0f);
    particle.speed = particle.startSpeed;
    particle.frame = Random::NextEffect() % p.frameCountToSelect;
}

void ParticleSystem::PlaceParticle(Particle& particle, float timeStep, int32_t index) {
    const ParticleSystem2Properties& p = m_params;
    // Dividing by 3 brings samples up to three units from zero inside the cone; the rarer larger
    // ones fall outside it.
    const float u = p.useGaussSpray ? std::fabs(RandomGaussian()) / 3.0f : EffectRandomUnit();
    // The parameter is the full opening, so half of it is the largest uniform tilt: an opening of
    // 90 degrees tilts by up to 45. The tilt is even in angle, not in area, so directions crowd
    // towards the axis.
    const float tilt = p.sprayRadiusAngle * 0.5f * u;
    const float turn = EffectRandomUnit() * kParticleSystemTwoPi;
    // (0, 0, 1) turned by the tilt about x, then by the turn about z.
    const float sinTilt = std::sin(tilt);
    particle.direction = {sinTilt * std::sin(turn), -sinTilt * std::cos(turn), std::cos(tilt)};
    const int32_t free = p.isParticleFreeFromEmmiter;
    // A free particle takes the emitter's world rotation and position once, at birth, because
    // BuildGeometry applies only the view to it. Other particles stay in local space and follow
    // the node through its matrix.
    if (free) Quaternion::RotateVector(GetWorldRotation(), particle.direction);
    particle.position = free ? GetWorldPosition() : Vec3::Zero;
    if (!Vec3IsZero(p.spawnArea)) {
        // Three draws happen only for a box that is not zero, so giving a system a spawn area also
        // changes its later random values. Each side is halved: a width of 4 gives offsets from -2
        // to 2.
        const float r1 = EffectRandomSigned();
        const float r2 = EffectRandomSigned();
        const float r3 = EffectRandomSigned();
        Vec3 offset{r1 * p.spawnArea.x * 0.5f, r2 * p.spawnArea.y * 0.5f, r3 * p.spawnArea.z * 0.5f};
        if (free) Quaternion::RotateVector(GetWorldRotation(), offset);
        particle.position += offset;
    }
}

void ParticleSystem::UpdateParticle(Particle& particle, float timeStep) {
    Advance(particle, timeStep);
}

inline void ParticleSystem::Advance(Particle& particle, float timeStep) const {
    // Age is a fraction of life, so a step of 0.1 in a life of 2 adds 0.05. A zero life gives
    // infinity, which the next line cuts to 1.
    particle.age += timeStep / particle.lifeTime;
    // The negated test also catches NaN. Age ends at exactly 1, the value Update2 takes as spent.
    if (!(particle.age < 1.0f)) particle.age = 1.0f;
    const float age = particle.age;
    // The speed at the new age is used for the whole step, so the path depends somewhat on the
    // step length.
    particle.speed = Keys(age, m_speedPiece, particle.startSpeed, particle.middleSpeed, particle.endSpeed);
    particle.position += particle.direction * (particle.speed * timeStep);
    particle.angle += particle.spin * timeStep;
    particle.size = Keys(age, m_sizePiece, particle.startSize, particle.middleSize, particle.endSize);
    int32_t second;
    // Only the start colour is the particle's own; the middle and end colours are read from the
    // parameters each time, so changing them shows on living particles at once. Speed and size
    // keys were fixed at birth.
    const float t = PieceParameter(age, m_colourPiece, second);
    const ParticleSystem2Properties& p = m_params;
    particle.colour =
        second ? LerpARGB(p.middleColor, p.endColor, t) : LerpARGB(particle.startColour, p.middleColor, t);
}

void ParticleSystem::RefreshPieces() {
    m_speedPiece = MakePiece(m_params.speedMiddlePointPos);
    m_sizePiece = MakePiece(m_params.sizeMiddlePointPos);
    m_colourPiece = MakePiece(m_params.colorMiddlePointPos);
}

void ParticleSystem::Update2(float timeStep) {
    if (timeStep == 0.0f || m_particles.empty()) return;
    RefreshPieces();
    // The step that ends the delay goes on to emit for its full length: a delay of 0.05 and a step
    // of 0.1 emit 0.1 seconds' worth.
    if (m_emitterDelay > 0.0f) {
        m_emitterDelay -= timeStep;
        if (m_emitterDelay > 0.0f) return;
    }
    // A negative life is never counted down, so it emits for ever. A positive one stops at exactly
    // 0, the value tested below, and the step in which it reaches 0 no longer emits.
    if (m_emitterLife > 0.0f) {
        m_emitterLife -= timeStep;
        if (m_emitterLife < 0.0f) m_emitterLife = 0.0f;
    }

    // Newest to oldest; the survivors close up towards the newest end, keeping their order, so that the
    // usual deaths (the oldest) move nothing.
    Particle* const particles = m_particles.data();
    const int32_t end = m_first + m_live;
    int32_t kept = end;
    for (int32_t i = end - 1; i >= m_first; --i) {
        Particle& particle = particles[i];
        // Tested before advancing, so a particle that reaches age 1 in this step is still drawn
        // once and goes in the next update. One with zero life goes at once.
        bool dead = particle.age >= 1.0f;
        if (!dead) {
            Advance(particle, timeStep);
            dead = particle.lifeTime == 0.0f;
        }
        // kept moves only for survivors. With a run of 10 to 14 where 11 is dead, 14 to 12 stay in
        // place, 10 is copied to 11, and the run becomes 11 to 14.
        if (!dead && --kept != i) particles[kept] = particle;
    }
    m_first = kept;
    m_live = end - kept;

    const float accumulated = timeStep * m_params.emitFrequency + m_emitAccumulator;
    // Takes the whole particles and carries the fraction: 2.3 gives nearbyint(1.8) = 2 and carries
    // 0.3. Halves round to even, so exactly 3.0 gives nearbyint(2.5) = 2 and carries 1.0 to the
    // next update.
    float due = std::nearbyint(accumulated - 0.5f);
    m_emitAccumulator = accumulated - due;
    // An infinite sum minus itself is NaN, which would otherwise stay in the accumulator for good.
    if (!std::isfinite(m_emitAccumulator)) m_emitAccumulator = 0.0f;
    if (!(m_params.particleLiveTime > 0.0f) || !(due > 0.0f)) due = 0.0f;
    // Spreads the births evenly over the step: 4 due in 0.1 seconds are 0.025 apart, and the loop
    // moves them ahead by 0, 0.025, 0.05 and 0.075 seconds, so that they do not leave in clumps.
    const float spacing = due != 0.0f ? timeStep / due : 0.0f;
    for (int32_t j = 0; static_cast<float>(j) < due; ++j) {
        // Births cut off here are lost and not made up later, since the accumulator has already
        // given them up. The full pool also ends the loop when due is infinite.
        if (m_live == m_poolSize || m_emitterLife == 0.0f) break;
        // The array holds two pools and fewer than one pool lives here, so the run starts in the
        // upper half and its copy at the bottom cannot overlap it.
        if (m_first + m_live == static_cast<int32_t>(m_particles.size())) {
            std::copy(particles + m_first, particles + m_first + m_live, particles);
            m_first = 0;
        }
        Particle& particle = particles[m_first + m_live++];
        InitParticle(particle, timeStep, j);
        PlaceParticle(particle, timeStep, j);
        // The first one starts at the emitter itself. An override of InitParticle can set age to 1
        // to have a particle left where it is and dropped by the next update.
        if (j > 0 && particle.age != 1.0f) UpdateParticle(particle, spacing * static_cast<float>(j));
    }

    // Both conditions are needed: the last particles may outlive the emitter, and an emitter still
    // running may have none alive.
    if (m_live == 0 && m_emitterLife == 0.0f) SetTag(1);
    m_quadCount = m_live;
    m_geometryValid = 0;
}

// Either matrix must lead to camera space, because the quads are spread in x and y there, which
// turns them to the viewer.
int32_t ParticleSystem::BuildGeometry(const Matrix4& matrix) {
    Matrix4 view;
    const Matrix4* m = &matrix;
    if (m_params.isParticleFreeFromEmmiter) {
        if (Camera* camera = CurrentCamera()) view = camera->GetViewMatrix();
        m = &view;
    }
    const float stretch = m_params.stretchFactor;
    VertexXyzColorTex* out = m_vertices.data();
    // Newest first, as many as there are quads for.
    const Particle* const particles = m_particles.data();
    const int32_t newest = m_first + m_live - 1;
    // With fewer quads than particles the oldest are left out: a run of 10 to 14 and room for 3
    // draws 14, 13 and 12.
    const int32_t last = m_live > m_quadCapacity ? newest - m_quadCapacity + 1 : m_first;
    if (stretch == 0.0f) {
        // The turns of a block of particles first, in a loop the compiler runs several at a time.
        constexpr int32_t kBlock = 64;
        float sines[kBlock], cosines[kBlock];
        // k starts at the block's end so that the first particle already triggers a fill; after
        // that k and i move together, and sines[k] belongs to particles[i].
        for (int32_t i = newest, k = kBlock; i >= last; --i, ++k, out += 4) {
            if (k == kBlock) {
                const int32_t n = std::min(kBlock, i - last + 1);
                for (int32_t j = 0; j < n; ++j) SinCos(particles[i - j].angle, sines[j], cosines[j]);
                for (int32_t j = 0; j < n; ++j) FixSinCos(particles[i - j].angle, sines[j], cosines[j]);
                k = 0;
            }
            const Particle* particle = particles + i;
            // A square turned by the angle (BuildRotatedQuad's corners, here for every particle of every
            // frame).
            const Vec3 centre = TransformPoint(particle->position, *m);
            const float half = particle->size * 0.5f;
            const float c = cosines[k] * half, s = sines[k] * half;
            const float* uv = m_frameRects[static_cast<size_t>(particle->frame)].uv;
            const uint32_t colour = particle->colour;
            // At angle 0 the corners are upper left, upper right, lower left and lower right, and
            // the four uv pairs follow the same order. All share the centre's depth.
            out[0] = {centre.x - c - s, centre.y - s + c, centre.z, colour, uv[0], uv[1]};
            out[1] = {centre.x + c - s, centre.y + s + c, centre.z, colour, uv[2], uv[3]};
            out[2] = {centre.x - c + s, centre.y - s - c, centre.z, colour, uv[4], uv[5]};
            out[3] = {centre.x + c + s, centre.y + s - c, centre.z, colour, uv[6], uv[7]};
        }
        return 1;
    }
    // A block of streaks at a time: their positions, directions and lengths side by side, then both ends in
    // camera space and the screen direction in a loop the compiler runs several streaks at a time, then the
    // rare streak that reaches the near plane or shrinks to a point on the screen the careful way, then the
    // vertices.
    const BeamProjection projection;
    const Matrix4 transform = *m;
    constexpr int32_t kBlock = 64;
    float px[kBlock], py[kBlock], pz[kBlock], dx[kBlock], dy[kBlock], dz[kBlock], lengths[kBlock];
    float fx[kBlock], fy[kBlock], fz[kBlock], tx[kBlock], ty[kBlock], tz[kBlock], ux[kBlock], uy[kBlock];
    int32_t usual[kBlock];
    for (int32_t i = newest; i >= last; i -= kBlock) {
        const int32_t n = std::min(kBlock, i - last + 1);
        for (int32_t j = 0; j < n; ++j) {
            const Particle& particle = particles[i - j];
            px[j] = particle.position.x;
            py[j] = particle.position.y;
            pz[j] = particle.position.z;
            dx[j] = particle.direction.x;
            dy[j] = particle.direction.y;
            dz[j] = particle.direction.z;
            // Stretch 0.5 at speed 4 gives a streak of length 2, while stretch -3 gives length 3
            // at any speed.
            lengths[j] = stretch > 0.0f ? stretch * particle.speed : -stretch;
        }
        for (int32_t j = 0; j < n; ++j) {
            const Vec3 position{px[j], py[j], pz[j]};
            const Vec3 from = TransformPoint(position, transform);
            // The offset is added before the transform, so the node's rotation acts on the streak
            // as well. The particle's position is the rear end and the streak reaches ahead along
            // its direction.
            const Vec3 to = TransformPoint(position + Vec3{dx[j], dy[j], dz[j]} * lengths[j], transform);
            usual[j] = projection.FarScreenDirection(from, to, ux[j], uy[j]);
            fx[j] = from.x;
            fy[j] = from.y;
            fz[j] = from.z;
            tx[j] = to.x;
            ty[j] = to.y;
            tz[j] = to.z;
        }
        for (int32_t j = 0; j < n; ++j)
            if (!usual[j])
                projection.ScreenDirection({fx[j], fy[j], fz[j]}, {tx[j], ty[j], tz[j]}, ux[j], uy[j]);
        for (int32_t j = 0; j < n; ++j, out += 4) {
            const Particle& particle = particles[i - j];
            Vec3 corners[4];
            BeamProjection::BeamCorners({fx[j], fy[j], fz[j]}, {tx[j], ty[j], tz[j]}, particle.size, ux[j],
                                        uy[j], corners);
            const float* uv = m_frameRects[static_cast<size_t>(particle.frame)].uv;
            for (int32_t k = 0; k < 4; ++k)
                out[k] = {corners[k].x,    corners[k].y, corners[k].z,
                          particle.colour, uv[2 * k],    uv[2 * k + 1]};
        }
    }
    return 1;
}

ParticleSystem* CreateParticleSystem(const Vec3& direction, const Vec3& position, const char* name,
                                     SceneNode* parent, int32_t inheritMode) {
    ParticleSystem2Properties params;
    // Loading comes first, so a failure returns before any node has been made.
    if (!ParticleSystem2Properties::Load(params, name)) return nullptr;
    auto* system = new ParticleSystem();
    system->Init(params);
    system->SetPosition(position);
    system->SetRotation(Quaternion::FromDirection(Vec3::Normalized(direction)));
    // Without a parent and without a current scene the system is still returned, attached to
    // nothing, and the caller has to attach it.
    if (parent) {
        system->AttachTo(parent, inheritMode);
    } else if (SceneRoot* root = SceneRoot::Current()) {
        system->AttachTo(root->GetWorldNode(), Transform::InheritFull);
    }
    return system;
}
