#pragma once

// The character tables a receipt printer is switched to (ESC t): CP437 and CP858 (CP850 with the euro).
enum class EscPosCodePage { cp437, cp858 };
