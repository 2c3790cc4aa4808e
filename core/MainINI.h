#pragma once
// The main settings of "main.ini".
// Until it is built it is an empty object that Root creates and deletes.
class MainINI {
public:
    MainINI() = default;
    ~MainINI() = default;
    MainINI(const MainINI&) = delete;
    MainINI& operator=(const MainINI&) = delete;
};
