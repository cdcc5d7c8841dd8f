#pragma once

#include "vtcolor.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;

namespace VtColorPickerLib {

// One swatch of the picker: the main colour preview or a comparison swatch.
// Shows its colour over a checkerboard in the form the picker's page uses
// (RGB or white), marks whites and channel colours, starts colour drags,
// takes colour drops and reports clicks. A colour set by code or dropped
// emits no colorChanged; only a reset from the menu does.
class ColorViewWidget : public QWidget
{
    Q_OBJECT

public:
    // Runs the context menu; the default runs it modally at the point.
    // Tests replace it; an empty runner restores the default.
    using MenuRunner = std::function<QAction*(QMenu& menu, const QPoint& globalPos)>;
    static void setMenuRunner(MenuRunner runner);

    explicit ColorViewWidget(QWidget* parent = nullptr);
    ~ColorViewWidget() override;

    void setColor(VtColor color, const QString& uid);
    VtColor getColor() const { return m_color; }
    QString uid() const { return m_uid; }
    void setOpacity(int opacity);
    int opacity() const { return m_opacity; }
    void setDisplayedColorSpec(VtColor::Spec spec);
    VtColor::Spec displayedColorSpec() const { return m_displayedSpec; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setSelectionIndicationDisplayed(bool displayed);
    bool isSelectionIndicationDisplayed() const { return m_selectionIndication; }
    void viewClicked();
    void setIsMainColor(bool main);
    bool isMainColor() const { return m_mainColor; }
    VtColor getResetColor() const;

    QColor getScreenColor(const VtColor& color) const;
    QBrush getColorBrush(const QColor& screenColor) const;
    void drawBackground(QPainter& painter, const QRect& rect);
    void drawColor(QPainter& painter, const QRect& rect);
    void drawNormalView(QPainter& painter, const QRect& rect);
    void drawWhiteColorDecoration(QPainter& painter);
    void drawNChannelColorDecoration(QPainter& painter, const QColor& screenColor);
    void drawColorTypeDecoration(QPainter& painter, const VtColor& color, const QColor& screenColor);
    void drawSelectedDecoration(QPainter& painter);

signals:
    void colorChanged(VtColor color, const QString& uid);
    void selected();
    void addToFavorites(VtColor color);
    void copyToMainColor(VtColor color, const QString& uid);
    void openInRGBPicker(VtColor color, const QString& uid);
    void openInWhitePicker(VtColor color, const QString& uid);

public slots:
    void onAddToFavorites();
    void onCopyToMainColor();
    void onReset();

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The swatch rectangle: (2, 2) to (W - 3, H - 3).
    QRect swatchRect() const;
    bool acceptsColour(const VtColor& color) const;
    void acceptDrag(QDropEvent* event);

    VtColor m_color;
    QString m_uid;
    int m_opacity = 255;
    QImage m_background;
    bool m_selected = false;
    bool m_selectionIndication = false;
    bool m_mainColor = false;
    QPoint m_pressPoint;
    Qt::MouseButtons m_pressButtons = Qt::NoButton;
    // A new swatch shows RGB until the picker says otherwise.
    VtColor::Spec m_displayedSpec = VtColor::Rgb;
};

} // namespace VtColorPickerLib
