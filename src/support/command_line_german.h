#pragma once
// German for the few texts of Qt's command-line parser, for both front ends
// (Qt's own translations are seldom installed).

#include <QTranslator>

namespace Kalotrax {

class CommandLineGerman : public QTranslator {
 public:
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* source, const char* disambiguation = nullptr,
                    int n = -1) const override;
};

}  // namespace Kalotrax
