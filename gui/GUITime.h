#pragma once
// The processor time the interface has taken on the main thread since the start: the GUI's update and drawing
// passes and the top game window's own update, so that a benchmark can tell the in-flight screen's share of a
// frame. Main thread only.

namespace GUITime {

// Seconds of the main thread's processor time spent so far.
double Seconds();

// Adds the time from its making to its end; one inside another adds nothing of its own.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    double m_start;
};

}  // namespace GUITime
