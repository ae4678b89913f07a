/*
 * Holds the word table's rows and turns them into the maps that ManTranslate::Translate searches.
 * A cell's position decides its language, in the enumeration's order from Russian on: the fifth
 * cell of "Draw", "Unentschieden", goes to German. A row written with too few cells would still
 * compile, its last cells being null and those languages having no entry. The "English" row holds
 * each language's own name, so a label with that key names the current language.
 */
#include "game/localisation/Translation.h"

namespace {

// One row per key, in table order. Russian says "Extra mode" where the others say "Japanese mode".
// clang-format off
const WordRow kRows[] = {
    {"Game", {"Игра", "Oyun", "Juego", "Jeu", "Spiel", "Gioco", "ゲーム", "게임", "游戏"}},
    {"User", {"Пользователь", "Kullanıcı", "Usuario", "Utilisateur", "Benutzer", "Utente", "ユーザー", "사용자", "用户"}},
    {"Load", {"Загрузить", "Yükle", "Cargar", "Charger", "Laden", "Carica", "読み込み", "불러오기", "加载"}},
    {"Clear", {"Очистить", "Temizle", "Limpiar", "Effacer", "Löschen", "Cancella", "クリア", "지우기", "清除"}},
    {"Grant permission", {"Предоставить разрешения", "İzin ver", "Conceder permiso", "Accorder la permission", "Berechtigung erteilen", "Concedi autorizzazione", "許可を与える", "권한 부여", "授予权限"}},
    {"RATE", {"ОЦЕНИТЬ", "OYLA", "CALIFICAR", "NOTER", "BEWERTEN", "VALUTA", "評価する", "평가", "评分"}},
    {"Rate the APP", {"Оценить приложение", "Uygulamayı oyla", "Calificar la aplicación", "Noter l'application", "App bewerten", "Valuta l'app", "アプリを評価する", "앱을 평가하기", "评价应用"}},
    {"Winner", {"Победил", "Kazanan", "Ganador", "Gagnant", "Gewinner", "Vincitore", "勝者", "승자", "胜利者"}},
    {"Draw", {"Ничья", "Beraberlik", "Empate", "Égalité", "Unentschieden", "Pareggio", "引き分け", "무승부", "平局"}},
    {"English", {"Русский", "Türkçe", "Español", "Français", "Deutsch", "Italiano", "日本語", "한국어", "简体中文"}},
    {"AREA SIZE", {"Размер арены", "ALAN BOYUTU", "TAMAÑO DEL ÁREA", "TAILLE DE LA ZONE", "FLÄCHENGRÖSSE", "DIMENSIONE AREA", "エリアサイズ", "영역 크기", "区域大小"}},
    {"COUNT", {"Количество", "SAYI", "CANTIDAD", "NOMBRE", "ANZAHL", "CONTEGGIO", "カウント", "수량", "数量"}},
    {"SPEED", {"Скорость", "HIZ", "VELOCIDAD", "VITESSE", "GESCHWINDIGKEIT", "VELOCITÀ", "スピード", "속도", "速度"}},
    {"Default", {"По умолчанию", "Varsayılan", "Predeterminado", "Par défaut", "Standard", "Predefinito", "デフォルト", "기본값", "默认"}},
    {"Turning", {"Поворот", "Dönüş", "Giro", "Rotation", "Drehung", "Rotazione", "回転", "회전", "转向"}},
    {"Japanese mode", {nullptr, "Japon modu", "Modo japonés", "Mode japonais", "Japanischer Modus", "Modalità giapponese", "日本語モード", "일본 모드", "日文模式"}},
    {"Extra mode", {"Дополнительный режим", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {"Clear Info", {"Очистить Инфо", "Bilgiyi Temizle", "Limpiar Info", "Effacer l'Info", "Info Löschen", "Cancella Info", "情報をクリア", "정보 삭제", "清除信息"}},
    {"Statistics", {"Статистика", "İstatistik", "Estadísticas", "Statistiques", "Statistiken", "Statistiche", "統計", "통계", "统计"}},
    {"Clear Statistics", {"Очистить Статистику", "İstatistikleri Temizle", "Borrar Estadísticas", "Effacer les Statistiques", "Statistiken Löschen", "Cancella Statistiche", "統計をクリア", "통계 지우기", "清除统计"}},
    {"Done", {"Выполнено", "Tamamlandı", "Hecho", "Terminé", "Erledigt", "Fatto", "完了", "완료", "完成"}},
};
// clang-format on

}  // namespace

// The 21 rows give 20 entries per language because the two mode rows complement each other:
// Russian has no cell for "Japanese mode", and the eight others have none for "Extra mode".
// Looking up such a gap finds nothing, so Translate logs it and returns the key. Until this has
// run the dictionary is empty, which is why OnCreate calls it before the language is chosen.
void Translation::Initialize() { FillWordMaps(languageDictionary, kRows); }
