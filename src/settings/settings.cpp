/*
 * Owns the process-wide settings object and puts its defaults back.
 */
#include "settings/settings.h"

#include "settings/settings_file.h"

Settings settings;

void ResetSettings() {
  settings = Settings{};
  settingsFileState = SettingsFileState{};
}
