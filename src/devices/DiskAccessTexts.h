#pragma once

#include <QString>

// The offer to give the user rights on a disk the bridge could not open.

// The kernel name ("sdb") of the whole disk that a bridge notice says the user has no rights on
// ("hdl_dump: permission denied on /dev/sdb (hdd1:). To use this disk, ..."); empty for any
// other text, a disk image file among them.
QString DeniedDiskName(const QString& notice);

// The notice followed by the offer, as one Yes/No question.
QString AllowAccessQuestion(const QString& notice);
QString AccessNotGivenMessage(const QString& kernelName, const QString& reason);
