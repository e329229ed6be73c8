#include "Jpeg.h"

#include "SysUtils.h"

#include <csetjmp>
#include <cstdio>
#include <string>

extern "C" {
#include <jpeglib.h>
}

namespace {

// libjpeg is C: its errors come back by longjmp to this side, never as C++ exceptions through it.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf resume;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->resume, 1);
}

void IgnoreMessage(j_common_ptr) {}

} // namespace

void TJPEGImage::LoadFromMemory(std::string_view data)
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.output_message = IgnoreMessage;

    // Only plain data lives across setjmp; the bitmap is owned once decoding has finished.
    HBITMAP volatile created = nullptr;
    if (setjmp(errors.resume)) {
        jpeg_destroy_decompress(&info);
        if (created)
            DeleteObject(created);
        throw EReadError(std::string("JPEG error: ") + errors.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR; // the byte order of a 24-bit DIB
    jpeg_start_decompress(&info);

    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = static_cast<LONG>(info.output_width);
    header.bmiHeader.biHeight = -static_cast<LONG>(info.output_height); // top-down
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 24;
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    created = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!created) {
        jpeg_destroy_decompress(&info);
        throw EOSError("Cannot create the picture's bitmap");
    }
    BYTE* const pixels = static_cast<BYTE*>(bits);
    const std::size_t stride = (info.output_width * 3 + 3) & ~3u;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + info.output_scanline * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    width_ = static_cast<int>(info.output_width);
    height_ = static_cast<int>(info.output_height);
    jpeg_destroy_decompress(&info);
    GdiFlush();
    bitmap_.Reset(created);
}
