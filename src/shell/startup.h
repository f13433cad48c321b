// The life of the process: start-up and the handshake that decides the mode (xboard, UCI or the
// console).
#pragma once

// Everything from the settings file to the end of the command loop.
[[noreturn]] void RunEngine();
