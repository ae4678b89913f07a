/*
 * Supplies the second translation table: labels and run-time messages with their texts in the nine
 * languages other than English. Initialize turns the rows into the per-language maps that
 * ManTranslate::TranslateExtra searches, while HasKey looks at the rows themselves. Each row
 * starts with the English text, which is both the key and what English players see. Its nine texts
 * follow the order of SupportedLanguages from Russian to ChineseSimplified, so a text in the wrong
 * column would appear in the wrong language.
 */
#include "game/localisation/TranslationExtra.h"

namespace {

// clang-format off
const WordRow kRows[] = {
    {"Settings", {"Настройки", "Ayarlar", "Ajustes", "Paramètres", "Einstellungen", "Impostazioni", "設定", "설정", "设置"}},
    {"Pause when away", {"Пауза в фоне", "Arka planda duraklat", "Pausa en segundo plano", "Pause en arrière-plan", "Pause im Hintergrund", "Pausa in background", "非アクティブ時は一時停止", "백그라운드에서 일시정지", "后台时暂停"}},
    {"Frame rate", {"Частота кадров", "Kare hızı", "Fotogramas por segundo", "Images par seconde", "Bildrate", "Fotogrammi al secondo", "フレームレート", "프레임 속도", "帧率"}},
    {"Reset", {"Сброс", "Sıfırla", "Restablecer", "Réinitialiser", "Zurücksetzen", "Ripristina", "リセット", "초기화", "重置"}},
    {"History", {"История", "Geçmiş", "Historial", "Historique", "Verlauf", "Cronologia", "履歴", "기록", "历史"}},
    {"Replay", {"Повтор", "Tekrar", "Repetir", "Rejouer", "Wiederholen", "Rigioca", "リプレイ", "다시 보기", "重播"}},
    {"hold", {"удерживайте", "basılı tutun", "mantén pulsado", "maintenir", "gedrückt halten", "tieni premuto", "長押し", "길게 누르기", "长按"}},
    {"Thank you!", {"Спасибо!", "Teşekkürler!", "¡Gracias!", "Merci !", "Danke!", "Grazie!", "ありがとうございます！", "감사합니다!", "谢谢！"}},
    {"not now", {"не сейчас", "şimdi değil", "ahora no", "pas maintenant", "nicht jetzt", "non ora", "あとで", "나중에", "以后再说"}},
    {"Intermission", {"Перерыв", "Ara", "Descanso", "Entracte", "Pause", "Intervallo", "休憩", "휴식", "休息"}},
    {"Last round", {"Прошлый раунд", "Önceki tur", "Ronda anterior", "Manche précédente", "Vorige Runde", "Round precedente", "前のラウンド", "지난 라운드", "上一局"}},
    {"Lifetime totals", {"Итоги за всё время", "Tüm zamanların toplamı", "Totales de siempre", "Totaux depuis le début", "Gesamtstand", "Totali complessivi", "通算成績", "누적 합계", "累计总数"}},
    {"Simulations", {"Симуляции", "Simülasyonlar", "Simulaciones", "Simulations", "Simulationen", "Simulazioni", "シミュレーション", "시뮬레이션", "模拟次数"}},
    {"Click or press Escape to go on", {"Щёлкните или нажмите Esc, чтобы продолжить", "Devam etmek için tıklayın ya da Esc tuşuna basın", "Haz clic o pulsa Esc para continuar", "Cliquez ou appuyez sur Échap pour continuer", "Klicken oder Esc drücken, um fortzufahren", "Fai clic o premi Esc per continuare", "クリックまたはEscキーで続行", "클릭하거나 Esc 키를 눌러 계속", "点击或按 Esc 键继续"}},
    // The kinds' names: code writes them (the winner's name, the History rows, the prediction
    // line), and the charts' legends carry them as their keys.
    {"Rock", {"Камень", "Taş", "Piedra", "Pierre", "Stein", "Sasso", "石", "바위", "石头"}},
    {"Paper", {"Бумага", "Kağıt", "Papel", "Feuille", "Papier", "Carta", "紙", "보", "布"}},
    {"Scissors", {"Ножницы", "Makas", "Tijeras", "Ciseaux", "Schere", "Forbici", "ハサミ", "가위", "剪刀"}},
    // A History row's round ended from outside before a kind had won.
    {"Cut", {"Прерван", "Kesildi", "Cortada", "Interrompue", "Abgebrochen", "Interrotto", "中断", "중단", "中断"}},
    // The statistics block's and the frame-rate display's captions.
    {"Games", {"Игры", "Oyunlar", "Partidas", "Parties", "Spiele", "Partite", "ゲーム数", "게임 수", "局数"}},
    {"wins", {"побед", "galibiyet", "victorias", "victoires", "Siege", "vittorie", "勝", "승", "胜"}},
    {"fps", {"к/с", "fps", "fps", "i/s", "fps", "fps", "fps", "fps", "fps"}},
    // The help overlay.
    {"Keys", {"Клавиши", "Tuşlar", "Teclas", "Touches", "Tasten", "Tasti", "キー操作", "키 조작", "按键"}},
    {"Space", {"Пробел", "Boşluk", "Espacio", "Espace", "Leertaste", "Spazio", "スペース", "스페이스", "空格"}},
    {"pause / resume", {"пауза / продолжить", "duraklat / sürdür", "pausa / seguir", "pause / reprise", "Pause / weiter", "pausa / riprendi", "一時停止 / 再開", "일시 정지 / 재개", "暂停 / 继续"}},
    {"restart", {"начать заново", "yeniden başlat", "reiniciar", "recommencer", "neu starten", "ricomincia", "やり直す", "다시 시작", "重新开始"}},
    {"speed 1\u00D7 2\u00D7 4\u00D7", {"скорость 1\u00D7 2\u00D7 4\u00D7", "hız 1\u00D7 2\u00D7 4\u00D7", "velocidad 1\u00D7 2\u00D7 4\u00D7", "vitesse 1\u00D7 2\u00D7 4\u00D7", "Tempo 1\u00D7 2\u00D7 4\u00D7", "velocità 1\u00D7 2\u00D7 4\u00D7", "速度 1\u00D7 2\u00D7 4\u00D7", "속도 1\u00D7 2\u00D7 4\u00D7", "速度 1\u00D7 2\u00D7 4\u00D7"}},
    {"mute all sound", {"выключить весь звук", "tüm sesi kapat", "silenciar todo", "couper tout le son", "Ton ganz aus", "disattiva l'audio", "すべての音を消す", "모든 소리 끄기", "全部静音"}},
    {"replay last round, any time", {"повтор раунда, когда угодно", "son turu tekrarla, her an", "repetir la ronda, cuando sea", "rejouer la manche, à tout moment", "Runde wiederholen, jederzeit", "rigioca il round, in ogni momento", "前のラウンドをいつでも再生", "지난 라운드 언제든 다시 보기", "随时重播上一局"}},
    {"full screen", {"во весь экран", "tam ekran", "pantalla completa", "plein écran", "Vollbild", "schermo intero", "全画面", "전체 화면", "全屏"}},
    {"Escape", {"Esc", "Esc", "Esc", "Échap", "Esc", "Esc", "Esc", "Esc", "Esc"}},
    {"close the panel", {"закрыть панель", "paneli kapat", "cerrar el panel", "fermer le panneau", "Fenster schließen", "chiudi il pannello", "パネルを閉じる", "패널 닫기", "关闭面板"}},
    {"H or ?", {"H или ?", "H veya ?", "H o ?", "H ou ?", "H oder ?", "H o ?", "H または ?", "H 또는 ?", "H 或 ?"}},
    {"this help", {"эта справка", "bu yardım", "esta ayuda", "cette aide", "diese Hilfe", "questo aiuto", "このヘルプ", "이 도움말", "本帮助"}},
    {"quit", {"выход", "çıkış", "salir", "quitter", "beenden", "esci", "終了", "종료", "退出"}},
    {"Drag", {"Перетащить", "Sürükle", "Arrastrar", "Glisser", "Ziehen", "Trascina", "ドラッグ", "드래그", "拖动"}},
    {"move an element", {"переместить элемент", "bir öğeyi taşı", "mover un elemento", "déplacer un élément", "ein Element bewegen", "sposta un elemento", "要素を動かす", "요소 이동", "移动元素"}},
    // Texts code composes at run time: each "{}" takes a value, in the key's order.
    {"Round time {}", {"Время раунда {}", "Tur süresi {}", "Duración de la ronda {}", "Durée de la manche {}", "Rundendauer {}", "Durata del round {}", "ラウンド時間 {}", "라운드 시간 {}", "本局用时 {}"}},
    {"{} s", {"{} с", "{} sn", "{} s", "{} s", "{} s", "{} s", "{}秒", "{}초", "{}秒"}},
    {"Next round in {}", {"Следующий раунд через {}", "Sonraki tura kalan: {}", "Siguiente ronda en {}", "Manche suivante dans {}", "Nächste Runde in {}", "Prossimo round tra {}", "次のラウンドまで {}", "다음 라운드까지 {}", "下一局倒计时 {}"}},
    {"Round {}  \u00B7  seed {}", {"Раунд {}  \u00B7  зерно {}", "Tur {}  \u00B7  tohum {}", "Ronda {}  \u00B7  semilla {}", "Manche {}  \u00B7  graine {}", "Runde {}  \u00B7  Seed {}", "Round {}  \u00B7  seme {}", "ラウンド {}  \u00B7  シード {}", "라운드 {}  \u00B7  시드 {}", "第 {} 局  \u00B7  种子 {}"}},
    {"Your pick {}: right!", {"Ваш выбор — {}: верно!", "Tahmininiz {}: doğru!", "Tu elección, {}: ¡acierto!", "Votre choix, {} : juste !", "Dein Tipp {}: richtig!", "La tua scelta, {}: giusto!", "あなたの予想 {}：的中！", "내 예측 {}: 정답!", "你的预测 {}：猜对了！"}},
    {"Your pick {}: wrong", {"Ваш выбор — {}: неверно", "Tahmininiz {}: yanlış", "Tu elección, {}: fallo", "Votre choix, {} : raté", "Dein Tipp {}: falsch", "La tua scelta, {}: sbagliato", "あなたの予想 {}：はずれ", "내 예측 {}: 오답", "你的预测 {}：猜错了"}},
    {"Your pick {}: a draw scores nothing", {"Ваш выбор — {}: ничья не в счёт", "Tahmininiz {}: beraberlik sayılmaz", "Tu elección, {}: un empate no cuenta", "Votre choix, {} : une égalité ne compte pas", "Dein Tipp {}: ein Unentschieden zählt nicht", "La tua scelta, {}: il pareggio non conta", "あなたの予想 {}：引き分けは集計外", "내 예측 {}: 무승부는 집계 안 됨", "你的预测 {}：平局不计分"}},
    {"Predictions: {} of {} right ({}%), best streak {}", {"Прогнозы: верно {} из {} ({} %), лучшая серия {}", "Tahminler: {} / {} doğru (%{}), en iyi seri {}", "Predicciones: {} de {} acertadas ({} %), mejor racha {}", "Pronostics : {} sur {} justes ({} %), meilleure série {}", "Tipps: {} von {} richtig ({} %), beste Serie {}", "Previsioni: {} su {} giuste ({}%), serie migliore {}", "予想：{}/{} 的中（{}%）、最高連続 {}", "예측: {}/{} 정답 ({}%), 최고 연속 {}", "预测：{}/{} 猜对（{}%），最佳连胜 {}"}},
    {"Predictions: none scored yet", {"Прогнозы: пока ни одного в счёт", "Tahminler: henüz sayılan yok", "Predicciones: ninguna contada aún", "Pronostics : aucun compté pour l'instant", "Tipps: noch keiner gewertet", "Previsioni: nessuna ancora contata", "予想：まだ集計なし", "예측: 아직 집계 없음", "预测：尚无计分"}},
    {"Tap a kind in the top bar as a round starts to predict the winner.", {"Коснитесь вида на верхней панели в начале раунда, чтобы предсказать победителя.", "Kazananı tahmin etmek için tur başlarken üst çubukta bir türe dokunun.", "Toca un tipo en la barra superior al empezar la ronda para predecir el ganador.", "Touchez un type dans la barre du haut au début d'une manche pour prédire le gagnant.", "Tippe zu Rundenbeginn oben auf eine Art, um den Gewinner vorherzusagen.", "Tocca un tipo nella barra in alto all'inizio del round per prevedere il vincitore.", "ラウンド開始時に上のバーの種類をタップして勝者を予想しましょう。", "라운드가 시작될 때 상단 바의 종류를 탭해 승자를 예측하세요.", "回合开始时点击顶栏中的一种来预测胜者。"}},
    {"round  winner  time  largest R/P/S  seed  count/area", {"раунд  победитель  время  макс. К/Б/Н  зерно  кол-во/арена", "tur  kazanan  süre  en çok T/K/M  tohum  sayı/alan", "ronda  ganador  tiempo  máx. Pi/Pa/Ti  semilla  cantidad/área", "manche  gagnant  durée  max P/F/C  graine  nombre/zone", "Runde  Gewinner  Zeit  max. St/Pa/Sch  Seed  Anzahl/Fläche", "round  vincitore  tempo  max S/C/F  seme  numero/area", "ラウンド  勝者  時間  最大 石/紙/鋏  シード  数/エリア", "라운드  승자  시간  최대 바위/보/가위  시드  수/영역", "局  胜者  用时  最多 石/布/剪  种子  数量/区域"}},
    {"No round has ended yet.", {"Ещё ни один раунд не закончился.", "Henüz biten tur yok.", "Aún no ha terminado ninguna ronda.", "Aucune manche n'est encore terminée.", "Noch keine Runde beendet.", "Nessun round è ancora finito.", "まだ終わったラウンドはありません。", "아직 끝난 라운드가 없습니다.", "尚无结束的对局。"}},
    // The collection browser's messages for a picture it cannot take.
    {"This file is too large to read: {} (at most 64 MB)", {"Этот файл слишком велик для чтения: {} (не больше 64 МБ)", "Bu dosya okunamayacak kadar büyük: {} (en fazla 64 MB)", "Este archivo es demasiado grande para leerlo: {} (como máximo 64 MB)", "Ce fichier est trop gros pour être lu : {} (64 Mo au plus)", "Diese Datei ist zu groß zum Lesen: {} (höchstens 64 MB)", "Questo file è troppo grande da leggere: {} (al massimo 64 MB)", "このファイルは大きすぎて読み込めません：{}（最大 64 MB）", "이 파일은 너무 커서 읽을 수 없습니다: {} (최대 64 MB)", "此文件太大，无法读取：{}（最多 64 MB）"}},
    {"This file cannot be read", {"Этот файл не удаётся прочитать", "Bu dosya okunamıyor", "No se puede leer este archivo", "Ce fichier ne peut pas être lu", "Diese Datei kann nicht gelesen werden", "Impossibile leggere questo file", "このファイルは読み込めません", "이 파일을 읽을 수 없습니다", "无法读取此文件"}},
    {"This file is not an image we can read", {"Этот файл — не изображение, которое мы умеем читать", "Bu dosya okuyabildiğimiz bir resim değil", "Este archivo no es una imagen que sepamos leer", "Ce fichier n'est pas une image que nous savons lire", "Diese Datei ist kein Bild, das wir lesen können", "Questo file non è un'immagine che sappiamo leggere", "このファイルは読み込める画像ではありません", "이 파일은 읽을 수 있는 이미지가 아닙니다", "此文件不是可读取的图片"}},
    {"This image is too large: {} (at most 40 million pixels, 16,384 a side)", {"Это изображение слишком велико: {} (не больше 40 миллионов пикселей, 16 384 по стороне)", "Bu resim çok büyük: {} (en fazla 40 milyon piksel, kenar başına 16.384)", "Esta imagen es demasiado grande: {} (como máximo 40 millones de píxeles, 16.384 por lado)", "Cette image est trop grande : {} (40 millions de pixels au plus, 16 384 par côté)", "Dieses Bild ist zu groß: {} (höchstens 40 Millionen Pixel, 16.384 je Seite)", "Questa immagine è troppo grande: {} (al massimo 40 milioni di pixel, 16.384 per lato)", "この画像は大きすぎます：{}（最大 4000 万ピクセル、一辺 16,384）", "이 이미지는 너무 큽니다: {} (최대 4천만 픽셀, 한 변 16,384)", "此图片太大：{}（最多 4000 万像素，每边 16,384）"}},
    {"This image file is damaged and cannot be read", {"Этот файл изображения повреждён и не читается", "Bu resim dosyası bozuk ve okunamıyor", "Este archivo de imagen está dañado y no se puede leer", "Ce fichier image est endommagé et ne peut pas être lu", "Diese Bilddatei ist beschädigt und kann nicht gelesen werden", "Questo file immagine è danneggiato e non si può leggere", "この画像ファイルは壊れていて読み込めません", "이 이미지 파일은 손상되어 읽을 수 없습니다", "此图片文件已损坏，无法读取"}},
};
// clang-format on

}  // namespace

// Must run before the first TranslateExtra in another language than English, or each lookup misses
// and is logged; ManTranslate::OnCreate calls it before it chooses the language. After that, with
// Turkish set, "Reset" gives "Sıfırla". Keys have to equal the strings in the calling code to the
// letter: ManImageImport::ReadUserImage returns "This file cannot be read" as a key, so rewording
// it there means rewording it in the rows too. The file and image limits are written out in the
// messages as well, so a changed kMaxFileBytes, kMaxPixels or kMaxSide needs new keys and new
// texts in all nine languages.
void TranslationExtra::Initialize() { FillWordMaps(languageDictionary, kRows); }

// Tells whether the extra table has a row for this English text, whatever the current language is.
// It reads the rows and not the maps, so the answer does not depend on Initialize having run; that
// suits a label being set up while its scene is still under construction. The answer decides
// between the two tables: "Settings" is found here, while "Draw" has no row and belongs to the
// word table.
bool TranslationExtra::HasKey(std::string_view key) {
  // Compares the whole text exactly, with letter case, spaces and punctuation: "hold" matches,
  // "Hold" does not, and "Thank you" without its exclamation mark does not either. Keys with
  // places to fill are compared in their raw form, so "Round time {}" is found but "Round time 12"
  // is not; ask before the values are put in. The scan is linear over a few dozen rows, which is
  // fine for setting up labels but would be wasteful for every label in every frame.
  for (const WordRow& row : kRows)
    if (key == row.key) return true;
  // An empty key ends here too, since no row has an empty English text. A miss is a normal answer
  // and is not logged, unlike a miss in TranslateExtra.
  return false;
}
