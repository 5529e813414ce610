// The weather box: the weather icon with its name, which opens the forecast, and the
// race's Weather record with the table of how well each compound suits each weather.
#include "events/event_services.h"
#include "screen/screen_services.h"
#include "screen/screen_widgets.h"
#include "shell/constants.h"
#include "shell/dictionary.h"
#include "shell/sounds_fonts.h"

namespace kv {

void showWeatherName(WeatherBox& box, const std::string& name) {
  setCircleCaption({box.NamePlate, box.DisplayTxt, box.NameCircleWidth}, name);
}

SheetInfo buildSimulatorWeatherBox(pf::Group& group, RaceSimulatorRecord& rec, float x, float y, float w, float h) {
  WeatherBox& wb = rec.Weather;
  wb.WetRaceDeclared = false;
  wb.CurrentType = 2;
  wb.Type.clear();
  for (int k = 1; k <= kWeatherTypes; ++k) {
    WeatherTypeEntry t;
    t.DisplayTxt = getText("Weather:0" + std::to_string(k));
    for (int c = 1; c <= kTyreTypes; ++c) t.Tyre.push_back(kWeatherSuitability[k - 1][c - 1]);
    wb.Type.push_back(std::move(t));
  }
  SheetInfo icons{pf::newImageSheet("images/WeatherSS.png", 52, 52, kWeatherTypes, 3), numberedSequences(kWeatherTypes)};
  rec.WeatherArea = buildCircle(group, x, y, w, h, kBoxRed);
  rec.WeatherArea->name = "WeatherBox";
  wb.Sprite = sheetSprite(&group, icons, x, y - 5);
  wb.Sprite->xScale = wb.Sprite->yScale = 0.75f;
  const CircleCaption name = circleCaption(group, x, y + 12 + 5, y, h / 2, "XXX", kBoxRed);
  wb.DisplayTxt = name.text;
  wb.NamePlate = name.plate;
  wb.NameCircleWidth = name.circleWidth;
  // The forecast answers at any time the screen takes touches.
  onRelease(rec.WeatherArea.get(), [&rec] { showEvent(eventTypeWeatherForecast, rec); });
  return icons;
}

}  // namespace kv
