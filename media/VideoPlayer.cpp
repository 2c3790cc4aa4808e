#include "media/VideoPlayer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/INIFile.h"
#include "core/Root.h"
#include "media/BinkVideoCodec.h"
#include "media/BinkVideoTexture.h"
#include "media/MediaHost.h"
#include "render/Engine3D.h"
#include "render/PlaneSymbol.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// The number n of a section named "TEXT<n>" exactly as "Text%d" writes it (names are kept upper case);
// 0 for any other name.
int32_t TitleNumber(const char* name) {
    if (!name || std::strncmp(name, "TEXT", 4) != 0) return 0;
    char* end = nullptr;
    const long number = std::strtol(name + 4, &end, 10);
    if (number <= 0 || number > INT32_MAX || *end != '\0') return 0;
    String canonical;
    canonical.Format("TEXT%ld", number);
    return canonical.EqualsText(name) ? static_cast<int32_t>(number) : 0;
}

// The screen the planes cover; zero without an engine.
std::pair<float, float> BackBufferSize() {
    Engine3D* engine = Root::GetEngine3D();
    if (!engine) return {0.0f, 0.0f};
    return {static_cast<float>(engine->deviceSettings.backBufferWidth),
            static_cast<float>(engine->deviceSettings.backBufferHeight)};
}

// Whether the window the player shows titles in is still open on the game window stack.
bool IsWindowOpen(VideoTitleWindow* window) {
    MediaHost* host = window ? GetMediaHost() : nullptr;
    return host && host->IsTitleWindowOpen(window);
}

}  // namespace

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() {
    DeletePlanes();
}

int32_t VideoPlayer::Play(const char* name) {
    // A video still running goes first, so its planes are not leaked and its interface state is not pushed
    // a second time.
    if (m_active) Stop();
    DeletePlanes();

    String path("DATA\\VideoDescription\\");
    path.AppendFormat("%s", name ? name : "");
    INIFile description(path.Text());
    const String empty;
    const String video = *description.GetString("Description", "video", &empty);
    if (video.IsEmpty()) return 0;
    String moviePath("DATA\\Video\\");
    moviePath.AppendFormat("%s", video.Text());
    const String titles = *description.GetString("Description", "titles", &empty);
    int32_t opened = 0;
    if (!titles.IsEmpty()) {
        String titlesPath("DATA\\VideoDescription\\Titles\\");
        titlesPath.AppendFormat("%s", titles.Text());
        opened = OpenVideo(titlesPath.Text(), moviePath.Text());
    } else {
        opened = OpenVideo(nullptr, moviePath.Text());
    }
    if (!opened) return 0;

    m_videoTexture->m_loop = description.GetBool("Description", "loop", 0);
    m_nextTitle = 0;
    if (m_videoTexture->IsOpenPending()) {
        m_videoTexture->m_playing = 1;
    } else if (!m_videoTexture->m_playing && m_videoTexture->GetMovie()) {
        if (BinkVideoCodec* codec = Root::GetBinkVideoCodec()) codec->GoToStart(m_videoTexture->GetMovie());
        m_videoTexture->m_playing = 1;
    }
    m_active = 1;
    return 1;
}

int32_t VideoPlayer::OpenVideo(const char* titlesPath, const char* moviePath) {
    m_videoTexture = new BinkVideoTexture();
    // At the game's start the first frame does not wait for the decoders: the movie takes its place on the
    // black plane once they are loaded.
    if (!m_videoTexture->OpenMovieWhenReady(moviePath, [this] { LayOutMovie(); })) return 0;

    m_titles.clear();
    m_titleCount = 0;
    if (titlesPath) LoadTitles(titlesPath);

    m_titleWindow = nullptr;
    if (MediaHost* host = GetMediaHost()) m_titleWindow = host->PushVideoState();
    m_time = 0.0f;

    const auto [width, height] = BackBufferSize();
    m_backingPlane = new PlaneSymbol();
    m_backingPlane->SetSingleImage(nullptr);
    m_backingPlane->SetColor(-1, kOpaqueBlack);
    m_backingPlane->SetPosition(-1, 0.0f, 0.0f);
    m_backingPlane->SetSize(-1, width, height);
    LayOutMovie();
    return 1;
}

void VideoPlayer::LayOutMovie() {
    if (!m_videoTexture || !m_backingPlane) return;
    // Full width, the movie's aspect ratio kept, centred vertically on the backing plane.
    const auto [width, height] = BackBufferSize();
    const float movieWidth = static_cast<float>(m_videoTexture->m_width);
    const float movieHeight = static_cast<float>(m_videoTexture->m_height);
    const float planeHeight = movieWidth > 0.0f ? movieHeight * (width / movieWidth) : 0.0f;
    m_videoTexture->SetSize(-1, width, planeHeight);
    m_videoTexture->SetPosition(-1, m_backingPlane->GetX(),
                                m_backingPlane->GetY() + (height - planeHeight) * 0.5f);
}

void VideoPlayer::LoadTitles(const char* path) {
    MediaHost* host = GetMediaHost();
    if (host) host->LoadTitlePilots();
    INIFile file(path);
    if (!file.FindSection("SystemInfo")) return;
    m_titleCount = file.GetInt("SystemInfo", "titles_count", 0);

    // The sections that exist, in the order of their numbers; walking the file rather than every number up
    // to the count keeps a huge count from stalling the game.
    std::vector<std::pair<int32_t, INISection*>> sections;
    for (int32_t i = 0; i < file.SectionCount(); ++i) {
        INISection* section = file.GetSection(i);
        const int32_t number = TitleNumber(section->name.Text());
        if (number >= 1 && number <= m_titleCount) sections.emplace_back(number, section);
    }
    std::sort(sections.begin(), sections.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    const String empty;
    for (const auto& [number, section] : sections) {
        const char* name = section->name.Text();
        VideoTitle title;
        title.startTime = file.GetFloat(name, "start_time", 0.0f);
        title.duration = file.GetFloat(name, "durration", 0.0f);
        title.text = *file.GetString(name, "text", &empty);
        const String pilotName = *file.GetString(name, "pilot_name", &empty);
        if (host && !pilotName.IsEmpty() && host->CreateTitlePilot(pilotName.Text(), title.pilotId))
            title.hasPilot = 1;
        m_titles.push_back(title);
    }
}

void VideoPlayer::Update(float seconds) {
    // The titles keep time with the movie, which has not started while it waits for the decoders.
    if (!m_videoTexture || !m_videoTexture->m_playing || !m_videoTexture->FinishOpening(0)) return;
    m_time += seconds;
    if (m_nextTitle < m_titleCount && m_nextTitle < static_cast<int32_t>(m_titles.size()) &&
        m_time >= m_titles[static_cast<size_t>(m_nextTitle)].startTime) {
        ShowTitle(m_titles[static_cast<size_t>(m_nextTitle)]);
        ++m_nextTitle;
    }
}

void VideoPlayer::ShowTitle(const VideoTitle& title) {
    // The window goes with the video state; whoever popped that state closed it.
    if (!IsWindowOpen(m_titleWindow)) return;
    if (title.hasPilot)
        m_titleWindow->AddMessage(title.pilotId, title.text, title.duration, String());
    else
        m_titleWindow->ShowText(title.text, title.duration);
}

int32_t VideoPlayer::Stop() {
    if (MediaHost* host = GetMediaHost()) host->PopVideoState();
    m_active = 0;
    DeletePlanes();
    return 0;
}

void VideoPlayer::DeletePlanes() {
    delete m_videoTexture;
    m_videoTexture = nullptr;
    delete m_backingPlane;
    m_backingPlane = nullptr;
    m_titleWindow = nullptr;
}

bool VideoPlayer::IsPlaying() const {
    return m_videoTexture && m_videoTexture->m_playing;
}
