#include "game/localisation/TranslationExtra.h"

namespace {

// clang-format off
const WordRow kRows[] = {
    {"Settings", {"Настройки", "Ayarlar", "Ajustes", "Paramètres", "Einstellungen", "Impostazioni", "設定", "설정", "设置"}},
    {"Frame rate", {"Частота кадров", "Kare hızı", "Fotogramas por segundo", "Images par seconde", "Bildrate", "Fotogrammi al secondo", "フレームレート", "프레임 속도", "帧率"}},
    {"Reset", {"Сброс", "Sıfırla", "Restablecer", "Réinitialiser", "Zurücksetzen", "Ripristina", "リセット", "초기화", "重置"}},
    {"History", {"История", "Geçmiş", "Historial", "Historique", "Verlauf", "Cronologia", "履歴", "기록", "历史"}},
    {"Replay", {"Повтор", "Tekrar", "Repetir", "Rejouer", "Wiederholen", "Rigioca", "リプレイ", "다시 보기", "重播"}},
    {"hold", {"удерживайте", "basılı tutun", "mantén pulsado", "maintenir", "gedrückt halten", "tieni premuto", "長押し", "길게 누르기", "长按"}},
};
// clang-format on

}  // namespace

void TranslationExtra::Initialize() { FillWordMaps(languageDictionary, kRows); }

bool TranslationExtra::HasKey(std::string_view key) {
  for (const WordRow& row : kRows)
    if (key == row.key) return true;
  return false;
}
