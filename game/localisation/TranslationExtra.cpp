/*
 * Holds the second table's rows and uses them in two ways. Initialize spreads them into the maps
 * that ManTranslate::TranslateExtra searches, while HasKey reads the rows themselves, which lets
 * TranslateLabel choose a label's table while a scene is being built. TranslateLabel asks only
 * here, so a text that was a key in both tables would be bound to this one.
 */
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
    {"not now", {"не сейчас", "şimdi değil", "ahora no", "pas maintenant", "nicht jetzt", "non ora", "あとで", "나중에", "以后再说"}},
    {"Intermission", {"Перерыв", "Ara", "Descanso", "Entracte", "Pause", "Intervallo", "休憩", "휴식", "休息"}},
    {"Last round", {"Прошлый раунд", "Önceki tur", "Ronda anterior", "Manche précédente", "Vorige Runde", "Round precedente", "前のラウンド", "지난 라운드", "上一局"}},
    {"Lifetime totals", {"Итоги за всё время", "Tüm zamanların toplamı", "Totales de siempre", "Totaux depuis le début", "Gesamtstand", "Totali complessivi", "通算成績", "누적 합계", "累计总数"}},
    {"Simulations", {"Симуляции", "Simülasyonlar", "Simulaciones", "Simulations", "Simulationen", "Simulazioni", "シミュレーション", "시뮬레이션", "模拟次数"}},
    {"Click or press Escape to go on", {"Щёлкните или нажмите Esc, чтобы продолжить", "Devam etmek için tıklayın ya da Esc tuşuna basın", "Haz clic o pulsa Esc para continuar", "Cliquez ou appuyez sur Échap pour continuer", "Klicken oder Esc drücken, um fortzufahren", "Fai clic o premi Esc per continuare", "クリックまたはEscキーで続行", "클릭하거나 Esc 키를 눌러 계속", "点击或按 Esc 键继续"}},
    // The kinds' names, written by code (the intermission card's last winner): no label carries
    // one as its text, so the binding pass never takes them for keys.
    {"Rock", {"Камень", "Taş", "Piedra", "Pierre", "Stein", "Sasso", "石", "바위", "石头"}},
    {"Paper", {"Бумага", "Kağıt", "Papel", "Feuille", "Papier", "Carta", "紙", "보", "布"}},
    {"Scissors", {"Ножницы", "Makas", "Tijeras", "Ciseaux", "Schere", "Forbici", "ハサミ", "가위", "剪刀"}},
};
// clang-format on

}  // namespace

// No cell is null in these rows, so each of the nine maps gets all 15 keys.
void TranslationExtra::Initialize() { FillWordMaps(languageDictionary, kRows); }

// Compares the characters exactly, as the map lookup does: "hold" is a key, "Hold" is not. A label
// whose text differs even in case is bound to the word table instead.
bool TranslationExtra::HasKey(std::string_view key) {
  for (const WordRow& row : kRows)
    if (key == row.key) return true;
  return false;
}
