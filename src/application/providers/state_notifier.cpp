#include "application/providers/state_notifier.h"
