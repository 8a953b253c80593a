// Files and folders the PLC host and the editor control exchange programs
// through. The base the editor was last opened from is PlcParaBase
// (families/setup_contexts/plc_context.h).
#pragma once

inline constexpr char kPlcInFile[] = "..\\TMP\\PlcIn.txt";
inline constexpr char kPlcOutFile[] = "..\\TMP\\PlcOut.txt";
inline constexpr char kPlcProjectFolder[] = "..\\FIRMDATA\\";
