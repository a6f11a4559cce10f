/*
 * Sets up the standards screen tests: the labels and screens once, then for each test a new
 * database with the sub-menu recorded, all undone in cleanup().
 */
#include "support/StandardsScreenFixture.h"

#include "app/MainModule.h"
#include "base/Globals.h"
#include "standards/StandardsScreens.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

void StandardsScreenFixture::initTestCase()
{
    g_AgeSexList = MakeAgeSexList();
    registerStandardsScreens();
}

bool StandardsScreenFixture::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_opened.clear();
    registerScreen(screens::FormKakusyu, [this](const QVariantList &) { m_opened << QString(screens::FormKakusyu); });
    return m_db->isValid();
}

void StandardsScreenFixture::cleanup()
{
    db::setFailureInjector({});
    // An empty function replaces the recorder, which captures this fixture.
    registerScreen(screens::FormKakusyu, {});
    m_db.reset();
}
