#pragma once
// The computer player. The local rules tell its turns apart ("Computer
// Turn"); its scripted aim joins it with the replay of the remote player.
#include "src/match/BoccePlayer.h"

class BocceAIPlayer : public BoccePlayer {};
