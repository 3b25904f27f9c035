#pragma once
// The Click of Command1: a whole run with caption "&Start", a cancel with
// "&Abbrechen" or the empty caption. Runs nested inside its own event pump.

#include <string>

#include "engine/engine.h"
#include "ui/window.h"

namespace Kalotrax {

class RunDriver {
 public:
  explicit RunDriver(Window& window) : window_(window), engine_(window) {}

  void Command1Click();

  const Engine& engine() const { return engine_; }

 private:
  void Run();
  // False when the program was ended inside the event pump.
  bool RunSets();
  bool DoSet(int set, int setCount, QStringView line);

  Window& window_;
  Engine engine_;
  QString line_;         // the copy of a clause-set line handed to the reader
  std::string heading_;  // the set heading, made anew for every set
};

// The four normalisation pairs applied to CR LF + Text1 + CR LF.
QString NormaliseClauseText(const QString& text1);
// Text2 in upper case (only after the last "/"), with ".TEX" when missing.
QString OutputFileName(const QString& text2);

}  // namespace Kalotrax
