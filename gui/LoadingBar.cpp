/*
 * Shows loading progress as one coloured plane that grows to the right. The constructor puts the
 * plane on the mouse layer and takes its place, size and colour from the layout file; SetProgress
 * afterwards changes only its width. A change reaches the screen with the next drawn frame, which
 * RenderLoadingFrame forces.
 */
#include "gui/LoadingBar.h"

#include "core/INIFile.h"
#include "core/Root.h"
#include "core/String.h"
#include "gui/GUIScreen.h"
#include "gui/GUITypes.h"
#include "render/Engine3D.h"
#include "render/LayerManager.h"
#include "render/PlaneSymbol.h"

namespace {

// The layout is made for 1024 x 768; the bar is placed on an 800 x 600 screen.
constexpr float kLayoutScale = 0.78125f;
constexpr int32_t kLayoutWidth = 800;
constexpr int32_t kLayoutHeight = 600;

}  // namespace

LoadingBar::LoadingBar(int32_t kind) : m_plane(std::make_unique<PlaneSymbol>()) {
    m_plane->SetSingleImage(nullptr);
    // Above the GUI, with the cursor.
    m_plane->RemoveFromAllLayers();
    // The layer is made if it does not exist yet. It gets a bare pointer; the bar keeps ownership
    // of the plane.
    if (LayerManager* layers = Root::GetLayerManager()) {
        Layer* mouseLayer = layers->GetLayer(LAYER_MOUSE);
        if (!mouseLayer) mouseLayer = layers->CreateLayer(LAYER_MOUSE, nullptr, nullptr, 1, 1, 0);
        if (mouseLayer) mouseLayer->AddObject(m_plane.get());
    }

    INIFile layout;
    // Without the file the member defaults stand: a white bar over the whole 800 x 600.
    if (layout.Load("DATA/GUI/Loading.scr")) {
        String section;
        section.Format("LoadingWindow%i", kind);
        static const IntRect kWholeLayout{0, 0, 1024, 768};
        const IntRect* rect = layout.GetRect(section.Text(), "BarRect", &kWholeLayout);
        m_x = static_cast<float>(rect->x1) * kLayoutScale;
        m_y = static_cast<float>(rect->y1) * kLayoutScale;
        // Here x2 and y2 hold a width and a height, not a corner: 512 becomes 400.
        m_fullWidth = static_cast<float>(rect->x2) * kLayoutScale;
        m_height = static_cast<float>(rect->y2) * kLayoutScale;
        static const ColorValue kWhite{1.0f, 1.0f, 1.0f, 1.0f};
        m_color = GUIColorToARGB(*layout.GetColorBytes(section.Text(), "BarColor", &kWhite));
    }
    // On a larger screen the 800 x 600 of the loading box stand in its middle, and the bar with them.
    int32_t width = 0, height = 0;
    GUIScreen::GetBackBufferSize(width, height);
    // At 1024 x 768 this adds 112 and 84; a smaller screen adds nothing.
    if (width > kLayoutWidth) m_x += static_cast<float>((width - kLayoutWidth) / 2);
    if (height > kLayoutHeight) m_y += static_cast<float>((height - kLayoutHeight) / 2);
    m_plane->SetPosition(0, m_x, m_y);
    // The bar starts with no length until SetProgress is called.
    m_plane->SetSize(0, 0.0f, m_height);
    m_plane->SetColor(0, m_color);
}

LoadingBar::~LoadingBar() = default;

void LoadingBar::SetProgress(float fraction) {
    if (fraction < 0.0f) fraction = 0.0f;
    if (fraction > 1.0f) fraction = 1.0f;
    m_plane->SetSize(0, m_fullWidth * fraction, m_height);
}

void RenderLoadingFrame() {
    if (Engine3D* engine = Root::GetEngine3D()) engine->RenderFrame(0.0f);
}
