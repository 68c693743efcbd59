#include "application/state_container/state_notifier.h"
