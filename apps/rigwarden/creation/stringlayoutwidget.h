#pragma once

#include <QWidget>

class Ui_StringLayoutWidget;

// The string dialog's numbering picker: a small picture of a 4 x 4 tile.
// A click on a corner moves the start of the numbering there; further clicks
// on the same corner step through rows-first serpentine, columns-first
// serpentine, rows-first raster and columns-first raster. Every redraw
// announces the order and whether it is raster.
class StringLayoutWidget : public QWidget
{
    Q_OBJECT

public:
    // 2 x start corner (clockwise from the top left) + 1 when the numbering
    // runs first along the picture's columns.
    enum LayoutOrder : int {
        TopLeftRows = 0,
        TopLeftColumns = 1,
        TopRightColumns = 2,
        TopRightRows = 3,
        BottomRightRows = 4,
        BottomRightColumns = 5,
        BottomLeftColumns = 6,
        BottomLeftRows = 7
    };
    Q_ENUM(LayoutOrder)

    explicit StringLayoutWidget(QWidget* parent = nullptr);
    ~StringLayoutWidget() override;

    void restoreState(StringLayoutWidget::LayoutOrder layoutOrder, bool raster);
    void refreshWidget();
    virtual void polish();

    int corner() const { return m_corner; }
    int clickCount() const { return m_clickCount; }
    bool raster() const { return m_raster; }
    // The picture last drawn (turned as shown).
    QPixmap shownPicture() const { return m_shown; }

signals:
    void layoutChanged(StringLayoutWidget::LayoutOrder layoutOrder, bool raster);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int clickPhase() const { return m_clickCount & 3; }

    Ui_StringLayoutWidget* m_ui;
    int m_corner = 0;
    int m_clickCount = 0;
    bool m_raster = false;
    QPixmap m_pictures[4];
    QPixmap m_shown;
};
