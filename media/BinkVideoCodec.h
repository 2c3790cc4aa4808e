#pragma once
// The video player. Until video is built it is an empty object that Root creates and deletes.
class BinkVideoCodec {
public:
    BinkVideoCodec() = default;
    ~BinkVideoCodec() = default;
    BinkVideoCodec(const BinkVideoCodec&) = delete;
    BinkVideoCodec& operator=(const BinkVideoCodec&) = delete;
};
