/*
 * Asks the tool for a disk's partitions, then for its games, and joins the two listings into one
 * DiskTable; without the partitions there is no table.
 */
#include "jobs/gui/DiskTableReader.h"

#include "interpret/PartitionListing.h"
#include "interpret/TocListing.h"
#include "tool/ToolLocation.h"

DiskTableReader::DiskTableReader(QObject* parent) : QObject(parent) {}

std::optional<DiskTable> DiskTableReader::Read(const QString& device) {
    // The device comes from a command line already split: it never holds a double quote.
    if (!m_enabled || device.isEmpty() || device.contains(u'"') || !m_runner.Ready())
        return std::nullopt;
    const QString partitions =
        m_runner.ExecuteProgram(ToolPath(), QStringLiteral("toc ") + QuoteArg(device));
    // LastRunEnd speaks for the latest run only, so it is checked before the second command
    // starts.
    if (!m_runner.LastRunEnd().succeeded())
        return std::nullopt;
    const QString games =
        m_runner.ExecuteProgram(ToolPath(), QStringLiteral("hdl_toc ") + QuoteArg(device));
    // A failed game listing does not discard the partitions: an empty TocListing stands in, and
    // the free space then comes from the partition listing.
    const bool gamesListed = m_runner.LastRunEnd().succeeded();
    return DiskTableOf(ParsePartitionListing(partitions),
                       gamesListed ? ParseTocListing(games) : TocListing());
}
