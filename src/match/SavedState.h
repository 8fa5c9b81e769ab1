#pragma once
// A process-wide object of the match that holds no data; made on first use.
#include "src/foundation/Singleton.h"

class SavedState : public SingletonInit<SavedState> {};
