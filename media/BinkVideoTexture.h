#pragma once
// A screen plane that shows one movie: the movie's frames are decoded, whenever one is due, straight into a
// dynamic texture of power-of-two size of which only the movie's top-left rectangle is shown. Reaches the
// codec through Root. Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "render/PlaneSymbol.h"

class BinkMovie;

class BinkVideoTexture : public PlaneSymbol {
public:
    BinkVideoTexture();
    // Closes its movie; the plane releases the texture.
    ~BinkVideoTexture() override;

    // Closes the movie it had, then opens the file and makes its texture; the plane becomes movie width x
    // height pixels. 0 when the movie does not open or the texture cannot be made.
    int32_t OpenMovie(const char* path);
    // OpenMovie, except while the codec's decoders are still loading (the game's start): then it returns 1 at
    // once (0 for a file that cannot be opened at all) and the movie opens at the first Render that finds
    // them loaded, which calls `opened` when it did open and clears the playing flag when it did not. Until
    // then the plane shows nothing.
    int32_t OpenMovieWhenReady(const char* path, std::function<void()> opened);
    // True while the movie waits for the decoders.
    bool IsOpenPending() const { return m_pending; }
    // Opens the waiting movie once the decoders have loaded, waiting up to `milliseconds` for them (as long
    // as they take in a run on a fixed step); true when the movie is open.
    bool FinishOpening(int milliseconds);
    // While playing: decodes the due frame into the texture (the result becomes the playing flag), then
    // draws the plane.
    void Render(float frameFraction) override;

    BinkMovie* GetMovie() const { return m_movie; }

    // Set when playback starts; cleared when the last frame of a non-looping movie has been shown.
    int32_t m_playing = 0;
    int32_t m_loop = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;

private:
    void CloseMovie();

    BinkMovie* m_movie = nullptr;
    bool m_pending = false;
    int m_pendingFrames = 0;
    std::string m_pendingPath;
    std::function<void()> m_opened;
};

// The smallest power of two at least `size` (1 for 0).
uint32_t NextPowerOfTwo(uint32_t size);
// The texture size for a movie: each side the next power of two; on a device without non-square textures,
// both the larger one.
void VideoTextureSize(uint32_t width, uint32_t height, bool nonSquare, uint32_t& textureWidth,
                      uint32_t& textureHeight);
