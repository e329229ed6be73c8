// A JPEG picture, decoded once with libjpeg into a bitmap it owns.
#pragma once

#include "Handles.h"

#include <string_view>

class TJPEGImage {
public:
    // Raises EReadError when the data is no readable JPEG.
    void LoadFromMemory(std::string_view data);

    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    HBITMAP Bitmap() const noexcept { return bitmap_.Get(); } // owned by the picture

private:
    int width_ = 0;
    int height_ = 0;
    UniqueBitmap bitmap_;
};
