/*
 * Makes ids from the clock, raised above the last one where needed, so a clock that is set back
 * repeats none within a run.
 */
#include "domain/models/identifier_generator.h"

#include <algorithm>
#include <chrono>
#include <limits>

qint64 IdentifierGenerator::nextValue(qint64 clockMicros, qint64 lastValue) {
    // Adding 1 to the largest value would overflow, which is undefined for signed integers.
    if (lastValue == std::numeric_limits<qint64>::max()) {
        return lastValue;
    }
    // After 1000, a clock of 990 or 1000 gives 1001, and a clock of 2000 gives 2000.
    return std::max(clockMicros, lastValue + 1);
}

qint64 IdentifierGenerator::clockMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString IdentifierGenerator::newId() {
    // Everything runs on the UI thread, so a plain static is enough.
    static qint64 last = 0;
    last = nextValue(clockMicros(), last);
    return QString::number(last);
}
