/*
 * Runs three readers of device listings on the same text and ignores their results.
 */
#include "FuzzInput.h"
#include "interpret/QueryListing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = FuzzText(data, size);
    (void)ParseQueryListing(text);
    (void)DeviceSizeMB(text);
    (void)DiskName(text);
    return 0;
}
