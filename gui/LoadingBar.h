#pragma once
// The progress bar of the loading screens: a plain coloured bar drawn above everything else (layer 31, with
// the mouse cursor) while a level, a saved game or a location loads and the main loop does not run. Its place
// and colour come from section "LoadingWindow<kind>" of "DATA/GUI/Loading.scr" ("BarRect" x y width height in
// a 1024 x 768 layout, scaled to 800 x 600, which stand in the middle of a larger screen; "BarColor" alpha
// red green blue 0..255). Main thread only.
#include <cstdint>
#include <memory>

class PlaneSymbol;

class LoadingBar {
public:
    explicit LoadingBar(int32_t kind);
    ~LoadingBar();  // removes the bar
    LoadingBar(const LoadingBar&) = delete;
    LoadingBar& operator=(const LoadingBar&) = delete;

    // The bar's length for a fraction, clamped to 0..1.
    void SetProgress(float fraction);

    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetHeight() const { return m_height; }
    float GetFullWidth() const { return m_fullWidth; }
    uint32_t GetColor() const { return m_color; }
    PlaneSymbol* GetPlane() const { return m_plane.get(); }

private:
    std::unique_ptr<PlaneSymbol> m_plane;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_height = 600.0f;
    float m_fullWidth = 800.0f;
    uint32_t m_color = 0xFFFFFFFFu;
};

// Draws one complete frame at once (the loading steps call it between their steps).
void RenderLoadingFrame();
