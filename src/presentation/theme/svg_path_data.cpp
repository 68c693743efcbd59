/*
 * Turns the text of an SVG path's data into a QPainterPath. A reader splits the text into command
 * letters, numbers and flags, and a builder runs one command at a time, carrying the current
 * point, the start of the subpath and the last control point from one to the next. Arcs are
 * converted to cubic curves on the way. The first error ends the work, and what was drawn up to
 * then is returned rather than discarded.
 */
#include "presentation/theme/svg_path_data.h"

#include <QtMath>
#include <cmath>
#include <optional>

namespace {

// Reads numbers and flags as SVG's path grammar spells them: "1.5.5" is two numbers, "-.83" one,
// "1e-3" one, and an arc's flags may touch what follows ("a1 1 0 011 1").
class PathDataReader {
public:
    // The reader keeps a view, not a copy, so the text must outlive it.
    explicit PathDataReader(QStringView data) : data_(data) {}

    // Skips separators first, so trailing blanks or commas still count as the end.
    bool atEnd() {
        skipSeparators();
        return pos_ >= data_.size();
    }

    // The next command letter, if the next token is one.
    std::optional<QChar> command() {
        skipSeparators();
        if (pos_ < data_.size() && isCommand(data_[pos_])) {
            return data_[pos_++];
        }
        return std::nullopt;
    }

    // Looks at one character without consuming it. A lone "-" passes here and is then refused by
    // number().
    bool nextIsNumber() {
        skipSeparators();
        if (pos_ >= data_.size()) {
            return false;
        }
        const QChar c = data_[pos_];
        return c.isDigit() || c == u'.' || c == u'-' || c == u'+';
    }

    // Takes the longest number from the current position. For "1.5.5" the first call stops at the
    // second point and gives 1.5, and the next starts there and gives 0.5.
    std::optional<qreal> number() {
        skipSeparators();
        const qsizetype start = pos_;
        if (pos_ < data_.size() && (data_[pos_] == u'-' || data_[pos_] == u'+')) {
            ++pos_;
        }
        const qsizetype integerDigits = digits();
        qsizetype fractionDigits = 0;
        if (pos_ < data_.size() && data_[pos_] == u'.') {
            ++pos_;
            fractionDigits = digits();
        }
        if (integerDigits + fractionDigits == 0) {
            // A sign or point without digits is not a number, so the position goes back to where
            // it was.
            pos_ = start;
            return std::nullopt;
        }
        exponent();
        bool ok = false;
        const double value = data_.sliced(start, pos_ - start).toDouble(&ok);
        // The spelling can be right and the value still too large for a double, as in "1e999";
        // that is an error too.
        if (!ok || !std::isfinite(value)) {
            return std::nullopt;
        }
        return value;
    }

    // Consumes exactly one character, where number() would swallow a whole run of digits: "011"
    // yields the flags 0 and 1 and leaves 1 for the coordinate.
    std::optional<bool> flag() {
        skipSeparators();
        if (pos_ < data_.size() && (data_[pos_] == u'0' || data_[pos_] == u'1')) {
            return data_[pos_++] == u'1';
        }
        return std::nullopt;
    }

private:
    static bool isCommand(QChar c) { return QStringView(u"MmZzLlHhVvCcSsQqTtAa").contains(c); }

    void skipSeparators() {
        while (pos_ < data_.size() && (data_[pos_].isSpace() || data_[pos_] == u',')) {
            ++pos_;
        }
    }

    qsizetype digits() {
        const qsizetype start = pos_;
        while (pos_ < data_.size() && data_[pos_].isDigit()) {
            ++pos_;
        }
        return pos_ - start;
    }

    // An exponent counts only when digits follow it: "2e" is 2 and then an error.
    void exponent() {
        if (pos_ >= data_.size() || (data_[pos_] != u'e' && data_[pos_] != u'E')) {
            return;
        }
        const qsizetype mark = pos_;
        ++pos_;
        if (pos_ < data_.size() && (data_[pos_] == u'-' || data_[pos_] == u'+')) {
            ++pos_;
        }
        if (digits() == 0) {
            pos_ = mark;
        }
    }

    QStringView data_;
    qsizetype pos_ = 0;
};

// SVG 1.1, F.6.5 and F.6.6: the endpoint form of an arc turned into its centre form, then drawn
// as cubic Béziers of at most a quarter turn each.
void arcTo(QPainterPath& path, QPointF from, qreal rx, qreal ry, qreal rotationDegrees,
           bool largeArc, bool sweep, QPointF to) {
    // Coinciding end points draw nothing. They would also make the half chord zero, and with it
    // the denominator further down.
    if (from == to) {
        return;
    }
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const qreal phi = qDegreesToRadians(rotationDegrees);
    const qreal cosPhi = std::cos(phi);
    const qreal sinPhi = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes; the centre is worked out there and
    // rotated back afterwards.
    const qreal dx = (from.x() - to.x()) / 2;
    const qreal dy = (from.y() - to.y()) / 2;
    const qreal x1 = cosPhi * dx + sinPhi * dy;
    const qreal y1 = -sinPhi * dx + cosPhi * dy;

    // Radii too small to reach the end point grow just enough to do so.
    const qreal lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // For radii of 1 and a chord from (0,0) to (4,0), lambda is 4, so both radii double to 2 and
    // just span the chord.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const qreal numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const qreal denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After the radii have grown the numerator should be zero, but rounding can leave it slightly
    // negative, and its square root would be NaN.
    const qreal root = std::sqrt(std::max<qreal>(0, numerator / denominator));
    // Two ellipses of these radii pass through both points; the sign picks the centre that suits
    // the two flags.
    const qreal coefficient = largeArc != sweep ? root : -root;
    const qreal cxPrime = coefficient * rx * y1 / ry;
    const qreal cyPrime = -coefficient * ry * x1 / rx;
    const qreal cx = cosPhi * cxPrime - sinPhi * cyPrime + (from.x() + to.x()) / 2;
    const qreal cy = sinPhi * cxPrime + cosPhi * cyPrime + (from.y() + to.y()) / 2;

    const qreal startAngle = std::atan2((y1 - cyPrime) / ry, (x1 - cxPrime) / rx);
    const qreal endAngle = std::atan2((-y1 - cyPrime) / ry, (-x1 - cxPrime) / rx);
    qreal sweepAngle = endAngle - startAngle;
    // The difference of the angles may run the wrong way round, and a full turn corrects it. From
    // 170° to -170° it is -340°, which becomes 20° when the sweep flag is set.
    if (sweep && sweepAngle < 0) {
        sweepAngle += 2 * M_PI;
    } else if (!sweep && sweepAngle > 0) {
        sweepAngle -= 2 * M_PI;
    }

    // Maps a point given relative to the unit circle onto the rotated ellipse. It also takes
    // points off the circle, as the control points below are.
    const auto onEllipse = [&](qreal x, qreal y) {
        return QPointF(cx + rx * cosPhi * x - ry * sinPhi * y,
                       cy + rx * sinPhi * x + ry * cosPhi * y);
    };
    // The small subtraction keeps rounding from adding a segment: a half turn computed as a hair
    // over 2 quarters still gives 2. The minimum of 1 covers a sweep close to zero.
    const int segments =
        std::max(1, static_cast<int>(std::ceil(std::abs(sweepAngle) / (M_PI / 2) - 1e-9)));
    const qreal step = sweepAngle / segments;
    // Length of the control handles on the unit circle, about 0.552 for a quarter turn. It takes
    // the sign of step, so the same formula serves both directions.
    const qreal handle = 4.0 / 3.0 * std::tan(step / 4);
    qreal angle = startAngle;
    for (int i = 0; i < segments; ++i) {
        const qreal next = angle + step;
        const qreal c1 = std::cos(angle);
        const qreal s1 = std::sin(angle);
        const qreal c2 = std::cos(next);
        const qreal s2 = std::sin(next);
        // The last curve ends on the given point itself, so rounding leaves no gap before the next
        // command.
        const QPointF end = i + 1 == segments ? to : onEllipse(c2, s2);
        path.cubicTo(onEllipse(c1 - handle * s1, s1 + handle * c1),
                     onEllipse(c2 + handle * s2, s2 - handle * c2), end);
        angle = next;
    }
}

// Draws the commands one by one, keeping what the smooth curves and the close need to know.
class PathBuilder {
public:
    // SVG fills by the nonzero rule unless told otherwise, while QPainterPath starts out with
    // odd-even.
    explicit PathBuilder(QStringView data) : reader_(data) { path_.setFillRule(Qt::WindingFill); }

    QPainterPath build() {
        // Path data must open with a move.
        std::optional<QChar> command = reader_.command();
        if (!command || command->toLower() != u'm') {
            return path_;
        }
        while (command) {
            if (!run(*command)) {
                return path_;
            }
            if (reader_.atEnd()) {
                return path_;
            }
            // A command's letter may be left out when it repeats; after a move, it is a line.
            if (const auto next = reader_.command()) {
                command = next;
            } else if (reader_.nextIsNumber() && command->toLower() != u'z') {
                // The letter's case is kept, so "m1 1 2 2" moves to (1,1) and then draws a line to
                // (3,3). A number after z is refused because z takes no arguments: repeating it
                // would consume nothing and loop forever.
                command = *command == u'M'   ? QChar(u'L')
                          : *command == u'm' ? QChar(u'l')
                                             : *command;
            } else {
                return path_;
            }
        }
        return path_;
    }

private:
    // Relative points count from current_, which a command updates only after reading its
    // arguments, so both control points and the end of a curve share one origin.
    std::optional<QPointF> point(bool relative) {
        const auto x = reader_.number();
        if (!x) {
            return std::nullopt;
        }
        const auto y = reader_.number();
        if (!y) {
            return std::nullopt;
        }
        return relative ? current_ + QPointF(*x, *y) : QPointF(*x, *y);
    }

    // Runs one command with its arguments; false when they are in error.
    bool run(QChar command) {
        // Each command reads all its arguments before it draws, so a broken one adds nothing to
        // the path.
        const bool relative = command.isLower();
        const char16_t kind = command.toUpper().unicode();
        const QPointF start = current_;
        switch (kind) {
            case u'M': {
                const auto to = point(relative);
                if (!to) {
                    return false;
                }
                path_.moveTo(*to);
                // current_ begins at (0,0), so an opening relative move acts like an absolute one.
                subpathStart_ = current_ = *to;
                break;
            }
            case u'Z':
                path_.closeSubpath();
                // After a close, drawing goes on from where the subpath began, so a relative
                // command that follows counts from there.
                current_ = subpathStart_;
                break;
            case u'L': {
                const auto to = point(relative);
                if (!to) {
                    return false;
                }
                path_.lineTo(*to);
                current_ = *to;
                break;
            }
            case u'H':
            case u'V': {
                const auto value = reader_.number();
                if (!value) {
                    return false;
                }
                QPointF to = current_;
                if (kind == u'H') {
                    to.setX(relative ? current_.x() + *value : *value);
                } else {
                    to.setY(relative ? current_.y() + *value : *value);
                }
                path_.lineTo(to);
                current_ = to;
                break;
            }
            case u'C':
            case u'S': {
                std::optional<QPointF> first;
                if (kind == u'C') {
                    first = point(relative);
                } else {
                    // The missing control point mirrors the previous one about the current point:
                    // with current (10,10) and control (8,6) it is (12,14). Without a cubic just
                    // before, it falls on the current point.
                    first = lastWasCubic_ ? 2 * current_ - lastControl_ : current_;
                }
                // Each read depends on the one before, so testing the last result covers them all.
                const auto second = first ? point(relative) : std::nullopt;
                const auto to = second ? point(relative) : std::nullopt;
                if (!to) {
                    return false;
                }
                path_.cubicTo(*first, *second, *to);
                lastControl_ = *second;
                current_ = *to;
                lastWasCubic_ = true;
                lastWasQuad_ = false;
                // Returns here to skip the reset at the end, which would make a following S forget
                // this control point.
                return true;
            }
            case u'Q':
            case u'T': {
                std::optional<QPointF> control;
                if (kind == u'Q') {
                    control = point(relative);
                } else {
                    control = lastWasQuad_ ? 2 * current_ - lastControl_ : current_;
                }
                const auto to = control ? point(relative) : std::nullopt;
                if (!to) {
                    return false;
                }
                path_.quadTo(*control, *to);
                // For T this stores the mirrored point, so a chain of T commands keeps reflecting
                // from one to the next.
                lastControl_ = *control;
                current_ = *to;
                lastWasQuad_ = true;
                lastWasCubic_ = false;
                return true;
            }
            case u'A': {
                const auto rx = reader_.number();
                // Order matters: the two flags must be read as single characters between the
                // rotation and the end point.
                const auto ry = rx ? reader_.number() : std::nullopt;
                const auto rotation = ry ? reader_.number() : std::nullopt;
                const auto largeArc = rotation ? reader_.flag() : std::nullopt;
                const auto sweep = largeArc ? reader_.flag() : std::nullopt;
                const auto to = sweep ? point(relative) : std::nullopt;
                if (!to) {
                    return false;
                }
                arcTo(path_, start, *rx, *ry, *rotation, *largeArc, *sweep, *to);
                current_ = *to;
                break;
            }
            default:
                return false;
        }
        // Any other command breaks the chain, so an S or T after it starts with its control on the
        // current point.
        lastWasCubic_ = false;
        lastWasQuad_ = false;
        return true;
    }

    PathDataReader reader_;
    QPainterPath path_;
    QPointF current_;
    QPointF subpathStart_;
    // In absolute coordinates, and meaningful only while one of the two flags below is set; at
    // most one is at a time.
    QPointF lastControl_;
    bool lastWasCubic_ = false;
    bool lastWasQuad_ = false;
};

}  // namespace

// Empty data, or data that does not open with a move, gives an empty path.
QPainterPath svgPathData(QStringView data) {
    return PathBuilder(data).build();
}
