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
// The picture is the program's own, so an error is named by its code: libjpeg's table of texts
// would be the largest part of the decoder linked in.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf resume;
};

void OnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->resume, 1);
}

void IgnoreMessage(j_common_ptr, int) {}
void NoText(j_common_ptr, char* buffer) { buffer[0] = '\0'; }
void NoReset(j_common_ptr) {}

} // namespace

void TJPEGImage::LoadFromMemory(std::string_view data)
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    errors.base.error_exit = OnError;
    errors.base.emit_message = IgnoreMessage;
    errors.base.output_message = [](j_common_ptr) {};
    errors.base.format_message = NoText;
    errors.base.reset_error_mgr = NoReset;
    info.err = &errors.base;

    // Only plain data lives across setjmp; the bitmap is owned once decoding has finished.
    HBITMAP volatile created = nullptr;
    if (setjmp(errors.resume)) {
        jpeg_destroy_decompress(&info);
        if (created)
            DeleteObject(created);
        throw EReadError("JPEG error " + std::to_string(errors.base.msg_code));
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
