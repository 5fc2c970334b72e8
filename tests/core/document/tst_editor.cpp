// The page surface model: its resolution and the object list.
#include "document/CardObjects.h"
#include "document/Editor_U.h"

#include <QTest>

// Tests TEditor_F on its own, with no document and no undo around it.
class TestEditor : public QObject
{
    Q_OBJECT

private slots:
    // A surface without a resolution reads as 72 dpi.
    void unsetResolutionReadsAs72()
    {
        QCOMPARE(TEditor_F().resolution(), 72);
        // A resolution of 0 also reads as 72, while 300 comes back as given.
        QCOMPARE(TEditor_F(QStringLiteral("p"), 10, 10, 0).resolution(), 72);
        QCOMPARE(TEditor_F(QStringLiteral("p"), 10, 10, 300).resolution(), 300);
    }

    void objectNamesAndStacking()
    {
        TEditor_F page;
        // Generated names are the class name without its leading T plus a count kept per class:
        // two TAALabel objects get AALabel1 and AALabel2, and the first TShape starts its own
        // count at Shape1.
        CardObject *a = page.addObject(std::make_unique<TAALabel>());
        CardObject *b = page.addObject(std::make_unique<TAALabel>());
        CardObject *c = page.addObject(std::make_unique<TShape>());
        QCOMPARE(a->Name, QStringLiteral("AALabel1"));
        QCOMPARE(b->Name, QStringLiteral("AALabel2"));
        QCOMPARE(c->Name, QStringLiteral("Shape1"));

        auto pasted = std::make_unique<TLMDTechnicalLine>();
        pasted->Name = QStringLiteral("aalabel1"); // names compare without regard to case
        // The clashing name is dropped and the object gets a fresh name from its own class,
        // LMDTechnicalLine1.
        CardObject *d = page.addObject(std::move(pasted));
        QCOMPARE(d->Name, QStringLiteral("LMDTechnicalLine1"));
        auto named = std::make_unique<TRotateImage>();
        named->Name = QStringLiteral("Photo");
        // A name that clashes with nothing is kept as given.
        CardObject *e = page.addObject(std::move(named));
        QCOMPARE(e->Name, QStringLiteral("Photo"));
        // findObject ignores letter case and returns nullptr for a name not on the page.
        QCOMPARE(page.findObject(QStringLiteral("SHAPE1")), c);
        QCOMPARE(page.findObject(QStringLiteral("nothing")), nullptr);

        // objects() runs from the back of the stack (index 0) to the front (last index).
        auto order = [&page] {
            QStringList names;
            for (const auto &o : page.objects())
                names << o->Name;
            return names.join(QLatin1Char(' '));
        };
        QCOMPARE(order(), QStringLiteral("AALabel1 AALabel2 Shape1 LMDTechnicalLine1 Photo"));
        // bringToFront moves a to the end of the list and sendToBack moves e to the start, and the
        // others keep their relative order.
        page.bringToFront(a);
        page.sendToBack(e);
        QCOMPARE(order(), QStringLiteral("Photo AALabel2 Shape1 LMDTechnicalLine1 AALabel1"));
        // raiseObject and lowerObject move one place. b swaps with Shape1, d swaps with Shape1,
        // and raising a, which is already last, changes nothing.
        page.raiseObject(b);
        page.lowerObject(d);
        page.raiseObject(a); // already on top
        QCOMPARE(order(), QStringLiteral("Photo Shape1 LMDTechnicalLine1 AALabel2 AALabel1"));

        // takeObject hands c back to the caller and removes it from the list. Taking the same
        // pointer a second time yields nullptr.
        std::unique_ptr<CardObject> taken = page.takeObject(c);
        QCOMPARE(taken.get(), c);
        QCOMPARE(page.indexOf(c), -1);
        QCOMPARE(page.takeObject(c), nullptr);
        page.removeObject(e);
        QCOMPARE(order(), QStringLiteral("LMDTechnicalLine1 AALabel2 AALabel1"));
        // A freed name is given again.
        QCOMPARE(page.addObject(std::make_unique<TShape>())->Name, QStringLiteral("Shape1"));
    }
};

QTEST_GUILESS_MAIN(TestEditor)
#include "tst_editor.moc"
