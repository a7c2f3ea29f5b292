// The bridge's notice for a disk it could not open: each error says what it means and offers
// only the way out that can help (joining the disk group helps only a user lacking rights).
#include "Notices.h"

#include <QtTest>
#include <cerrno>

// Qt Test calls the test slot once for each row of the _data slot, so a failure names its row and
// a new case needs only a new row.
class TestBridgeNotices : public QObject {
    Q_OBJECT
private slots:
    // The first three columns go into the call. The text in says is a fragment that may stand
    // anywhere in the notice, so the wording around it can change without breaking a row.
    void cannotOpenSaysWhatTheErrorMeans_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("root");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("groupAdvice");
        QTest::newRow("user without rights on a disk")
            << EACCES << false << false
            << "permission denied on /dev/sdb (hdd1:). To use this "
               "disk, add your user to the group"
            << true;
        QTest::newRow("user without rights on an image")
            << EACCES << true << false
            << "permission denied on /dev/sdb (hdd1:). To use this disk image, give your user "
               "read and write rights on it."
            << false;
        QTest::newRow("root refused by a security policy")
            << EACCES << false << true << "although this runs as root: a security policy" << false;
        QTest::newRow("not permitted on a disk")
            << EPERM << false << true
            << "the system does not permit opening /dev/sdb (hdd1:) (operation not permitted). "
               "No user rights or group change helps"
            << false;
        QTest::newRow("not permitted on an image, as a user")
            << EPERM << true << false << "marked immutable or append-only" << false;
        QTest::newRow("write-protected disk") << EROFS << false << true
                                              << "/dev/sdb (hdd1:) is read-only: the device is "
                                                 "write-protected"
                                              << false;
        QTest::newRow("image on a read-only file system")
            << EROFS << true << false << "is read-only: the file system holding this disk image"
            << false;
        // The expected ending is the system's own message in English, so a C library or locale
        // that words EBUSY differently fails this row.
        QTest::newRow("any other error in the system's words")
            << EBUSY << false << false << "cannot open /dev/sdb (hdd1:): Device or resource busy."
            << false;
    }
    void cannotOpenSaysWhatTheErrorMeans() {
        QFETCH(int, error);
        QFETCH(bool, image);
        QFETCH(bool, root);
        QFETCH(QString, says);
        QFETCH(bool, groupAdvice);
        bridge::Drive drive;
        drive.name = "hdd1:";
        drive.path = "/dev/sdb";
        drive.imageFile = image;
        // The error number and the root state are arguments, so the rows for root can run under an
        // ordinary user.
        const QString notice = QString::fromStdString(bridge::CannotOpenNotice(drive, error, root));
        QVERIFY2(notice.startsWith(QStringLiteral("hdl_dump: ")), qPrintable(notice));
        QVERIFY2(notice.contains(says), qPrintable(notice));
        // Checked in both directions: the usermod command must be there when the row says true and
        // absent when it says false. This keeps the group advice out of the image, root, EPERM and
        // EROFS rows.
        QCOMPARE(notice.contains(QStringLiteral("usermod")), groupAdvice);
        // The notice must stay on one line, whatever the error.
        QVERIFY(!notice.contains(u'\n'));
    }
};

QTEST_GUILESS_MAIN(TestBridgeNotices)
#include "tst_bridgenotices.moc"
