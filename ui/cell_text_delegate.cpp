#include "ui/cell_text_delegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

void CellTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    if (opt.text.isEmpty() || (opt.features & QStyleOptionViewItem::WrapText) || !opt.icon.isNull()) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }
    const QString text = opt.text;
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // The pen and the margins the style's own text would have.
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect room = area.adjusted(margin, 0, -margin, 0);
    const QStaticText &laid = laidOut(text, opt.font, room.width(), opt.textElideMode);
    const QSizeF size = laid.size();
    const QRect at = QStyle::alignedRect(opt.direction, QStyle::visualAlignment(opt.direction, opt.displayAlignment),
                                         QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))), room);
    painter->save();
    painter->setClipRect(area, Qt::IntersectClip);
    painter->drawStaticText(at.topLeft(), laid);
    painter->restore();
}

const QStaticText &CellTextDelegate::laidOut(const QString &text, const QFont &font, int width, Qt::TextElideMode elide) const
{
    const QString key = font.key() + QLatin1Char('\n') + QString::number(width) + QLatin1Char('\n') + text;
    auto found = m_laidOut.find(key);
    if (found != m_laidOut.end())
        return *found;
    // Bounded: the texts of a few screens of rows.
    if (m_laidOut.size() > 5000)
        m_laidOut.clear();
    const QFontMetrics metrics(font);
    QStaticText laid(metrics.horizontalAdvance(text) > width ? metrics.elidedText(text, elide, width) : text);
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(QTransform(), font);
    return *m_laidOut.insert(key, laid);
}
