/*
 * Runs the disc info parser and the image path naming on the same text and ignores their results.
 */
#include "FuzzInput.h"
#include "interpret/DiscInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = FuzzText(data, size);
    (void)ParseDiscInfo(text);
    (void)NameFromImagePath(text);
    return 0;
}
