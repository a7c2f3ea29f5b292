/*
 * Feeds the same text to the readers of a whole listing, a game line and a space line.
 */
#include "FuzzInput.h"
#include "interpret/TocListing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = FuzzText(data, size);
    (void)ParseTocListing(text);
    (void)ParseGameLine(text);
    (void)ParseSpaceLine(text);
    return 0;
}
