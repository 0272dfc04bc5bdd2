#pragma once

namespace gh {

class Runtime;

// Adds the Input service: every SDL device on a desktop or phone; when headless, SDL's event
// queue alone (no devices), so scripted runs are reproducible. With an input script in the
// runtime's options (--input FILE) it adds the ScriptPlayer too; a bad script throws
// DataError("file:line: message").
void installInput(Runtime& runtime);

}  // namespace gh
