// The save of a screen size into any file (or none), through the model of Wine's profile
// functions, with at most one file operation going wrong. Beyond no crash and no sanitizer
// report: only Exception is raised; a refusal names the file and, unless it says the earlier bytes
// could not be put back, leaves them exactly as they were (a missing file still missing), and
// without a fault it never says that; a save that returns is read back by a fresh reader.
//
// The input: byte 0 holds the resolution (low four bits, modulo 10) and flags: 0x10 the reader
// takes a UTF-8 mark, 0x20 there is no file, 0x40 the fault reports success for less (else the
// operation fails), 0x80 every later operation goes wrong too; byte 1 is the number of the
// operation that goes wrong (0: none); the rest is the file.
#include "Choices.h"
#include "AllOrNothing.h"
#include "MemoryFiles.h"
#include "WineProfile.h"
#include "SaveCall.h"
#include "SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;
const std::string kPath = "C:\\Games\\Sun\\sun.ini";

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "write_screen_size: %s\n", what.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > kMaxInput)
        return -1;
    const resolution::Choice& choice = resolution::kChoices[(data[0] & 0x0F) % resolution::kChoices.size()];
    const bool readsUtf8Mark = data[0] & 0x10;
    const bool existed = !(data[0] & 0x20);
    const Fault kind = data[0] & 0x40 ? Fault::Short : Fault::Fail;
    const bool lasting = data[0] & 0x80;
    const int at = data[1];
    const std::string width(choice.width), height(choice.height);

    MemoryFiles files;
    if (existed)
        files.files[kPath] = std::string(reinterpret_cast<const char*>(data) + 2, size - 2);
    const auto before = files.files;
    WineProfile profile(files, readsUtf8Mark);
    if (at > 0)
        files.Inject(at, kind, lasting);

    const std::optional<std::string> error = SaveAndKeepMessage(kPath, width, height, profile, files);
    if (error && error->rfind(kNotAnException, 0) == 0)
        Fail("raised " + *error);

    if (error) {
        const std::string broken = RefusalBroken(*error, kPath, existed, files.files == before, at > 0);
        if (!broken.empty())
            Fail(broken);
        return 0;
    }

    // Reported as saved: a reader that comes fresh to the file, on a disk that works, reads the new size.
    files.Inject(0, Fault::None);
    WineProfile reader(files, readsUtf8Mark);
    const std::string readWidth = reader.ReadString("Video", "ScreenWidth", "(none)", kPath);
    const std::string readHeight = reader.ReadString("Video", "ScreenHeight", "(none)", kPath);
    if (readWidth != width || readHeight != height)
        Fail("reported as saved, but the file reads " + readWidth + " x " + readHeight + " for " + width + " x " + height +
             (at > 0 ? " (a fault injected)" : ""));
    return 0;
}
