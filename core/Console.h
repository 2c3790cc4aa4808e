#pragma once
// The console registry of commands and variables and its processor.
// Until it is built it is an empty object that Root creates and deletes.
class Console {
public:
    Console() = default;
    ~Console() = default;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
};
