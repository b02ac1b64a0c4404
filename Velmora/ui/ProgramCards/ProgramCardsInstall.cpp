/*
 * Builds the card wall and its delegate for a browser, then connects the delegate's signals to the
 * browser and the page model's changes to the wall.
 */
#include "ProgramCardsInstall.h"

#include "CProgramThumbnailListDelegate.h"
#include "CProgramThumnailListWidget.h"
#include "ui/ProgramBrowser/CProgramMultiPageWidget.h"

#include <QListView>
#include <QSortFilterProxyModel>

namespace Velmora {

void InstallProgramCards(CProgramMultiPageWidget* pBrowser)
{
    if (!pBrowser)
        return;
    auto* pCards = new CProgramThumnailListWidget;
    pBrowser->setThumbnailView(pCards, pCards->getListView());
    // The wall is created without a parent, so a missing parent after the call means the browser
    // didn't take it and it has to be deleted here.
    if (!pCards->parentWidget()) { // the browser has its thumbnail view already
        delete pCards;
        return;
    }
    // setItemDelegate() takes no ownership, so the browser as parent deletes the delegate.
    auto* pDelegate = new CProgramThumbnailListDelegate(pBrowser);
    pCards->getListView()->setItemDelegate(pDelegate);

    using Delegate = CProgramThumbnailListDelegate;
    using Browser = CProgramMultiPageWidget;
    QObject::connect(pDelegate, &Delegate::signalEditProgram, pBrowser, &Browser::signalEditProgram);
    QObject::connect(pDelegate, &Delegate::signalPreviewProgram, pBrowser, &Browser::onPreviewProgram);
    QObject::connect(pDelegate, &Delegate::signalCutinProgram, pBrowser, &Browser::signalCutinProgram);
    QObject::connect(pDelegate, &Delegate::signalQuickReleaseProgram, pBrowser, &Browser::signalQuickReleaseProgram);
    QObject::connect(pDelegate, &Delegate::signalSetDefaultProgram, pBrowser, &Browser::signalSetDefaultProgram);
    // The slot takes one index, so it receives just the top-left one of the changed range.
    QObject::connect(pBrowser->pageModel(), &QAbstractItemModel::dataChanged, pCards,
                     &CProgramThumnailListWidget::onDataChanged);
}

} // namespace Velmora
