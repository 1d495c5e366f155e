#pragma once

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// An item delegate that paints a cell as the style does, but its text from texts laid out once:
// a grid paints every cell it shows again whenever its rows are read, and laying each text out
// anew costs more than reading the rows, while the same texts come back on every row and every
// re-read. Cells with icons or wrapped text are left to the style.
class CellTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // A text as shown in `width` pixels in `font`, cut with "…" where it does not fit.
    const QStaticText &laidOut(const QString &text, const QFont &font, int width, Qt::TextElideMode elide) const;

    mutable QHash<QString, QStaticText> m_laidOut;
};
