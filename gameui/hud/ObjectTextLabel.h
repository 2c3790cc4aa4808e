#pragma once
// The marker of a ship on the screen: a square frame of eight bars that fade towards the middle of each edge,
// in the colour of the ship's relation to the player, with the ship's name, its pilot's name and two
// condition bars (energy and hit points) beside it. The game's interface creates one for the ship it marks
// and attaches the label's node to the ship's mesh; the label follows that node on the screen and drops its
// texts and bars while the ship is out of view. Main thread only.
#include <cstdint>
#include <memory>

#include "core/String.h"
#include "render/PlaneSymbol.h"
#include "world/GameObject.h"
#include "world/GamePointer.h"

class SceneNode;

class ObjectTextLabel : public PlaneSymbol {
public:
    // Counts a reference to the ship.
    explicit ObjectTextLabel(GameObject* ship);
    // Deletes the texts, the bars and its node; releases the ship.
    ~ObjectTextLabel() override;

    void Render(float frameFraction) override;
    // Frame, texts and bars around the screen point (pixels).
    void Layout(float px, float py);
    // Deletes the bar symbol and both texts.
    void DropParts();

    // The node to attach under the ship's mesh; null once deleted with its parent.
    SceneNode* GetNode() const { return m_node; }
    GameObject* GetShip() const { return m_ship.Get(); }
    PlaneSymbol* GetBars() const { return m_bars.get(); }
    PlaneSymbol* GetNameText() const { return m_nameText.get(); }
    PlaneSymbol* GetPilotText() const { return m_pilotText.get(); }

    float side = 40.0f;

private:
    PlaneSymbol* ReplaceText(std::unique_ptr<PlaneSymbol>& slot, const String& text);

    SceneNode* m_node;  // deleted here unless its parent deleted it first
    std::unique_ptr<PlaneSymbol> m_bars;
    std::unique_ptr<PlaneSymbol> m_nameText;
    std::unique_ptr<PlaneSymbol> m_pilotText;
    String m_shipName;
    String m_pilotName;
    GamePointer m_ship;
};
