/*
 * Draws the group tree's icons and stores each row's name, type and uid as texts in columns 0, 1
 * and 2, which are read back by parsing. The four 16 x 16 icons are built when the first row is
 * constructed and shared by every row through static pointers. A row's icon follows its group's
 * type, but a group without children gets the grey-outlined empty grid. Rows sort by the tree's
 * sort column with vti::compareString.
 */
#include "groupviewgroup.h"

#include "vtitext.h"

#include <QImage>
#include <QPixmap>
#include <QTreeWidget>

QPixmap* GroupViewGroup::m_syncPixmap = nullptr;
QPixmap* GroupViewGroup::m_chasePixmap = nullptr;
QPixmap* GroupViewGroup::m_leafPixmap = nullptr;
QPixmap* GroupViewGroup::m_emptyPixmap = nullptr;
bool GroupViewGroup::m_createdPixmaps = false;

namespace {

// Pixel offsets of the three dot rows and columns: a 2-pixel dot with its outline spans 4 pixels,
// so dots at 2, 7 and 12 leave one ground pixel between outlines, and the outlines run from 1 to
// 14.
constexpr int DotStarts[] = {2, 7, 12};

// A 2 x 2 dot at (x, y), outlined one pixel on each side; the outline's
// corners stay the ground's.
void drawDot(QImage& image, int x, int y, QRgb fill, QRgb outline)
{
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j)
            image.setPixel(x + i, y + j, fill);
        image.setPixel(x + i, y - 1, outline);
        image.setPixel(x + i, y + 2, outline);
        image.setPixel(x - 1, y + i, outline);
        image.setPixel(x + 2, y + i, outline);
    }
}

// A white 16 x 16 RGB32 image on which each icon is drawn.
QImage ground()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(255, 255, 255));
    return image;
}

// A 3 x 3 grid whose dots take the colour of their column.
QPixmap* grid(QRgb left, QRgb middle, QRgb right, QRgb outline)
{
    QImage image = ground();
    const QRgb columns[] = {left, middle, right};
    // Column c sits at x = DotStarts[c], and every dot in it takes columns[c]; e.g. c = 1 draws
    // three dots at x 7, at y 2, 7 and 12, all in the middle colour.
    for (int c = 0; c < 3; ++c) {
        for (int y : DotStarts)
            drawDot(image, DotStarts[c], y, columns[c], outline);
    }
    // The caller owns the returned pixmap.
    return new QPixmap(QPixmap::fromImage(image));
}

} // namespace

void GroupViewGroup::createPixmaps()
{
    const QRgb black = qRgb(0, 0, 0);
    // The chase grid gets three column colours, while the sync and empty grids use one colour
    // each; the leaf is a single dot at the centre, (7, 7).
    m_chasePixmap = grid(qRgb(0xFF, 0, 0), qRgb(0xE0, 0x80, 0x40), qRgb(0xFF, 0xFF, 0), black);
    const QRgb sync = qRgb(0x00, 0xE0, 0x80);
    m_syncPixmap = grid(sync, sync, sync, black);
    const QRgb empty = qRgb(0xE8, 0xE8, 0xE8);
    m_emptyPixmap = grid(empty, empty, empty, qRgb(0x89, 0x89, 0x89));
    QImage leaf = ground();
    drawDot(leaf, 7, 7, qRgb(0xFF, 0, 0), black);
    m_leafPixmap = new QPixmap(QPixmap::fromImage(leaf));
}

GroupViewGroup::GroupViewGroup(Group* group) : QTreeWidgetItem(ItemType)
{
    if (!m_createdPixmaps) {
        createPixmaps();
        m_createdPixmaps = true;
    }
    setText(0, group->name());
    setType(group->groupType());
    setUID(group->uid());
    // setType has already set the typed icon; an empty group then shows the empty grid instead.
    updateIcon(group->getChildList().isEmpty() ? GroupTypeEnum(0) : group->groupType());
}

GroupViewGroup::~GroupViewGroup() = default;

void GroupViewGroup::setName(const QString& name)
{
    setText(0, name);
}

void GroupViewGroup::setType(GroupTypeEnum type)
{
    // The type is stored as a number in column 1, which getType parses back.
    setText(1, QString::number(int(type)));
    updateIcon(type);
}

void GroupViewGroup::setUID(quint64 uid)
{
    setText(2, QString::number(uid));
}

void GroupViewGroup::updateIcon(GroupTypeEnum type)
{
    // Type 0 and unknown types fall to the empty grid; picture is null only if createPixmaps has
    // not run.
    const QPixmap* picture = m_emptyPixmap;
    switch (int(type)) {
    case 3:
        picture = m_leafPixmap;
        break;
    case 2:
        picture = m_syncPixmap;
        break;
    case 1:
        picture = m_chasePixmap;
        break;
    default:
        break;
    }
    if (picture)
        setData(0, Qt::DecorationRole, *picture);
}

QString GroupViewGroup::getName() const
{
    return text(0);
}

quint64 GroupViewGroup::getUID() const
{
    bool ok = false;
    const quint64 uid = text(2).toULongLong(&ok);
    // A column without a valid number reads as uid 0.
    return ok ? uid : 0;
}

GroupTypeEnum GroupViewGroup::getType() const
{
    bool ok = false;
    const uint type = text(1).toUInt(&ok);
    return GroupTypeEnum(ok ? int(type) : 0);
}

bool GroupViewGroup::operator<(const QTreeWidgetItem& other) const
{
    // A row outside a tree sorts on column 0; any result other than -1 counts as not less.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return vti::compareString(text(column), other.text(column)) == -1;
}
