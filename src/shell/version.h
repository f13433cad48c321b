// The engine's name and version, as the banner, xboard's myname and UCI's id name give it.
#pragma once

inline constexpr char VersionText[] = "Kolva v1.9.1 QX";
