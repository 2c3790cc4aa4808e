#pragma once
// The 3D engine's window, device settings and render kernel. Until the engine is built it is an empty object
// that Root creates and deletes.
class Engine3D {
public:
    Engine3D() = default;
    ~Engine3D() = default;
    Engine3D(const Engine3D&) = delete;
    Engine3D& operator=(const Engine3D&) = delete;
};
