/*
 * Tests the text built from a set of compatibility flags, and the menu in which a user chooses
 * them. The text is checked on bare sets, while each menu test builds a fresh InstallPage, so no
 * checked flag or open menu carries over to the next test. A click on a flag closes the menu,
 * which then reopens through the event loop. The tests therefore read its state through
 * MenuShownAfterEvents before they click another entry.
 */
#include "operations/CompatFlags.h"
#include "operations/gui/CompatMenu.h"
#include "platform/Waits.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

// Lets a CompatFlagSet travel in a QVariant, which the test data column and QFETCH in flagsText
// need. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(CompatFlagSet)

namespace {

// Takes the flag numbers as the user sees them, from 1 to 8, and sets the element one below:
// Flags({1, 3}) sets elements 0 and 2. The numbers are not checked, so 0 must not be passed.
CompatFlagSet Flags(std::initializer_list<int> numbers) {
    CompatFlagSet set{};
    for (int number : numbers)
        set[static_cast<std::size_t>(number - 1)] = true;
    return set;
}

// A window with the Compatibility Flags button, shown offscreen, and its menu.
struct InstallPage {
    // The order of these members matters. The button and the menu both need the window when they
    // are built, and members are destroyed in reverse, so compat goes while the window and its
    // button still exist. The window deletes the button as its child.
    QWidget window;
    QPushButton* cmdCompat = new QPushButton(QStringLiteral("Compatibility Flags"), &window);
    CompatMenu compat{&window, cmdCompat};

    InstallPage() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(cmdCompat);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("window not exposed");
    }
    QMenu* menu() const { return compat.menu(); }

    // Clicks a menu entry as a user does: the menu closes, then the entry acts.
    void clickEntry(QAction* action) {
        // A failed check returns from this helper only: the test is marked as failed, but the slot
        // that called it runs on.
        QVERIFY(menu()->isVisible());
        QTest::mouseClick(menu(), Qt::LeftButton, {}, menu()->actionGeometry(action).center());
    }
};

// The menu's state after the events of a click have run, and the one-shot re-opening with it.
bool MenuShownAfterEvents(QMenu* menu) {
    // Several passes, because an event handled in one pass can queue work that runs only in the
    // next. A single pass could find the menu closed just before it reopens.
    for (int i = 0; i < 5; ++i)
        ProcessPendingEvents();
    return menu->isVisible();
}

} // namespace

class TestCompatFlags : public QObject {
    Q_OBJECT
private slots:
    void flagsText_data() {
        QTest::addColumn<CompatFlagSet>("checked");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << Flags({}) << "";
        QTest::newRow("first") << Flags({1}) << "+1";
        QTest::newRow("last") << Flags({8}) << "+8";
        QTest::newRow("one and three") << Flags({1, 3}) << "+1+3";
        // The set holds no order of choice: elements 1, 4 and 6 are true here, and the text lists
        // them upwards as +2+5+7.
        QTest::newRow("ascending whatever the order chosen") << Flags({7, 2, 5}) << "+2+5+7";
        QTest::newRow("all") << Flags({1, 2, 3, 4, 5, 6, 7, 8}) << "+1+2+3+4+5+6+7+8";
    }
    void flagsText() {
        QFETCH(CompatFlagSet, checked);
        QFETCH(QString, text);
        QCOMPARE(CompatFlagsText(checked), text);
    }

    void menuHasTheEightFlagsAndDone() {
        InstallPage page;
        QMenu* menu = page.window.findChild<QMenu*>(QStringLiteral("mnuCompat"));
        QVERIFY(menu);
        QCOMPARE(menu->title(), QStringLiteral("compat"));
        const QList<QAction*> actions = menu->actions();
        // Eight flags, the separator and Done. A wrong count ends the test here, before the fixed
        // indexes below could run past the list.
        QCOMPARE(actions.size(), 10);
        const QStringList captions = {"1: Slow HDD Access",   "2: No DVD9 Support",
                                      "3: Kill HD Loader",    "4: Date/time fix 2",
                                      "5: Date/time fix 3",   "6: No Network Support",
                                      "7: Disable CzC Patch", "8: Soul Calibur 2 / Suikoden V"};
        for (int i = 0; i < 8; ++i) {
            // Object names count from 0 and captions from 1, so mnuFlags0 carries the caption that
            // starts with "1:".
            QCOMPARE(actions[i]->objectName(), QStringLiteral("mnuFlags%1").arg(i));
            QCOMPARE(actions[i]->text(), captions[i]);
            QVERIFY(actions[i]->isCheckable());
            QVERIFY(!actions[i]->isChecked());
        }
        QVERIFY(actions[8]->isSeparator());
        QCOMPARE(actions[9]->objectName(), QStringLiteral("mnuDone"));
        QCOMPARE(actions[9]->text(), QStringLiteral("Done"));
        // The window's walk over its actions (locking the window) reaches every entry.
        for (QAction* action : actions)
            if (!action->isSeparator())
                QCOMPARE(page.window.findChild<QAction*>(action->objectName()), action);
    }

    void menuOpensBelowTheButton() {
        InstallPage page;
        page.cmdCompat->click();
        QVERIFY(page.menu()->isVisible());
        // The point at x 0 and y equal to the button's height is just under its lower left corner.
        // It is mapped to screen coordinates because a popup menu's position is given in those.
        QCOMPARE(page.menu()->pos(),
                 page.cmdCompat->mapToGlobal(QPoint(0, page.cmdCompat->height())));
    }

    void togglingKeepsTheMenuAndTheChoice() {
        InstallPage page;
        page.cmdCompat->click();
        page.clickEntry(page.compat.flagAction(0));
        QVERIFY(MenuShownAfterEvents(page.menu()));
        // Works only if the menu has reopened, since clickEntry needs it visible. Elements 0 and 2
        // then give +1+3.
        page.clickEntry(page.compat.flagAction(2));
        QVERIFY(MenuShownAfterEvents(page.menu()));
        QCOMPARE(page.compat.CompatFlagsText(), QStringLiteral("+1+3"));
        QCOMPARE(page.menu()->pos(),
                 page.cmdCompat->mapToGlobal(QPoint(0, page.cmdCompat->height())));
    }

    void togglingTwiceLeavesAFlagUnchecked() {
        InstallPage page;
        page.cmdCompat->click();
        page.clickEntry(page.compat.flagAction(1));
        QVERIFY(MenuShownAfterEvents(page.menu()));
        page.clickEntry(page.compat.flagAction(1));
        QVERIFY(MenuShownAfterEvents(page.menu()));
        QVERIFY(!page.compat.flagAction(1)->isChecked());
        QCOMPARE(page.compat.CompatFlagsText(), QString());
    }

    // Closes the menu in two ways, by the Escape key and by a plain hide, and expects it back
    // after each while the session is sticky.
    void dismissedMenuComesBack() {
        InstallPage page;
        page.cmdCompat->click();
        QTest::keyClick(page.menu(), Qt::Key_Escape);
        QVERIFY(MenuShownAfterEvents(page.menu()));
        page.menu()->hide(); // closed by a click elsewhere
        QVERIFY(MenuShownAfterEvents(page.menu()));
        QVERIFY(page.compat.isSticky());
    }

    void doneClosesTheMenuForGood() {
        InstallPage page;
        page.cmdCompat->click();
        page.clickEntry(page.compat.flagAction(7));
        QVERIFY(MenuShownAfterEvents(page.menu()));
        page.clickEntry(page.compat.doneAction());
        QVERIFY(!MenuShownAfterEvents(page.menu()));
        // Leaves time for a late reopening by a timer, which the passes above could miss.
        QTest::qWait(30);
        QVERIFY(!page.menu()->isVisible());
        QVERIFY(!page.compat.isSticky());
        QCOMPARE(page.compat.CompatFlagsText(), QStringLiteral("+8")); // Done keeps the choice

        // The next click starts a new sticky session.
        page.cmdCompat->click();
        // Hiding is the proof: the menu returns only if the click on the button made it sticky
        // again after Done had ended that.
        page.menu()->hide();
        QVERIFY(MenuShownAfterEvents(page.menu()));
    }

    void keyboardTogglesAndReturnsToTheSameEntry() {
        InstallPage page;
        page.cmdCompat->click();
        page.menu()->setActiveAction(page.compat.flagAction(4));
        QTest::keyClick(page.menu(), Qt::Key_Return);
        QVERIFY(MenuShownAfterEvents(page.menu()));
        QVERIFY(page.compat.flagAction(4)->isChecked());
        // The reopened menu must have the same entry active, so that a keyboard user goes on from
        // there and not from the top.
        QCOMPARE(page.menu()->activeAction(), page.compat.flagAction(4));
    }

    void hiddenWindowStopsTheMenu() {
        InstallPage page;
        page.cmdCompat->click();
        // The window has to be hidden before the menu closes, so that the menu finds its window
        // gone and gives up its sticky state instead of reopening alone.
        page.window.hide(); // hidden to the notification area
        page.menu()->hide();
        QVERIFY(!MenuShownAfterEvents(page.menu()));
        QVERIFY(!page.compat.isSticky());
    }

    void clearUnchecksEveryFlag() {
        InstallPage page;
        for (int i = 0; i < 8; ++i)
            page.compat.flagAction(i)->setChecked(true);
        // Shows that every flag is really on, so that the empty result after clearing means
        // something.
        QCOMPARE(page.compat.CompatFlagsText(), QStringLiteral("+1+2+3+4+5+6+7+8"));
        page.compat.ClearCompatFlags();
        QCOMPARE(page.compat.CompatFlagsText(), QString());
        QCOMPARE(page.compat.checkedFlags(), CompatFlagSet{});
    }

    void buttonFollowsTheImagePath() {
        InstallPage page;
        page.compat.IsoPathChanged(QStringLiteral("/games/disc.iso"));
        QVERIFY(page.cmdCompat->isEnabled());
        page.compat.IsoPathChanged(QString());
        QVERIFY(!page.cmdCompat->isEnabled());
    }
};

QTEST_MAIN(TestCompatFlags)
#include "tst_compatflags.moc"
