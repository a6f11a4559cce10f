#pragma once
// The set-up the tests of the standards screens share: the age/sex labels
// and the screens registered once; before each test a new database and the
// registration sub-menu (FormKakusyu, which those screens open when they
// close) recorded instead of shown; after it, no failure injector and the
// sub-menu unregistered.
//
//     void initTestCase() { m_screens.initTestCase(); }
//     void init() { QVERIFY(m_screens.init()); makeFixture(); }
//     void cleanup() { m_screens.cleanup(); }
//     ...
//     QCOMPARE(m_screens.opened(), QStringList{QString(screens::FormKakusyu)});

#include "support/TestSupport.h"

#include <QStringList>

#include <memory>

class StandardsScreenFixture {
public:
    void initTestCase();
    // False when the database could not be made.
    bool init();
    void cleanup();

    TestDatabase &database() { return *m_db; }
    // The screens opened through the registry since init().
    const QStringList &opened() const { return m_opened; }

private:
    std::unique_ptr<TestDatabase> m_db;
    QStringList m_opened;
};
