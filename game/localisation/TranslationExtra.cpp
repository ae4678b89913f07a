#include "game/localisation/TranslationExtra.h"

#include <array>

namespace {

struct Row {
  const char* key;
  std::array<const char*, kSupportedLanguagesCount - 1> text;  // Russian .. ChineseSimplified
};

// clang-format off
const Row kRows[] = {
    {"Settings", {"Настройки", "Ayarlar", "Ajustes", "Paramètres", "Einstellungen", "Impostazioni", "設定", "설정", "设置"}},
    {"Frame rate", {"Частота кадров", "Kare hızı", "Fotogramas por segundo", "Images par seconde", "Bildrate", "Fotogrammi al secondo", "フレームレート", "프레임 속도", "帧率"}},
    {"Reset", {"Сброс", "Sıfırla", "Restablecer", "Réinitialiser", "Zurücksetzen", "Ripristina", "リセット", "초기화", "重置"}},
    {"hold", {"удерживайте", "basılı tutun", "mantén pulsado", "maintenir", "gedrückt halten", "tieni premuto", "長押し", "길게 누르기", "长按"}},
    {"Rock", {"Камень", "Taş", "Piedra", "Pierre", "Stein", "Sasso", "石", "바위", "石头"}},
    {"Paper", {"Бумага", "Kağıt", "Papel", "Feuille", "Papier", "Carta", "紙", "보", "布"}},
    {"Scissors", {"Ножницы", "Makas", "Tijeras", "Ciseaux", "Schere", "Forbici", "ハサミ", "가위", "剪刀"}},
};
// clang-format on

}  // namespace

void TranslationExtra::Initialize() {
  for (int k = static_cast<int>(SupportedLanguages::Russian); k < kSupportedLanguagesCount; ++k) {
    Translation::WordMap words;
    for (const Row& row : kRows) words.emplace(row.key, row.text[static_cast<size_t>(k - 1)]);
    languageDictionary[static_cast<SupportedLanguages>(k)] = std::move(words);
  }
}

bool TranslationExtra::HasKey(std::string_view key) {
  for (const Row& row : kRows)
    if (key == row.key) return true;
  return false;
}
