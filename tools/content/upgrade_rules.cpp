#include "tools/content/upgrade_rules.h"

#include <iconv.h>
#include <utf8proc.h>

#include <map>
#include <set>

#include "tools/content/arabic_shaping.h"
#include "tools/content/upgrade_tables.h"

const std::vector<std::pair<std::string, double>>& Upgrade_LastKeyNumbers(int language) {
    using Numbers = std::vector<std::pair<std::string, double>>;
    // By language code: y1, y2, y3, then scale1 (Arabic leaves it to the card), scale2, scale3.
    static const std::map<int, Numbers> kNumbers = [] {
        auto row = [](double y1, double y2, double y3, double s1, double s2, double s3) {
            Numbers n = {{"y1", y1}, {"y2", y2}, {"y3", y3}};
            if (s1 >= 0) n.emplace_back("scale1", s1);
            n.emplace_back("scale2", s2);
            n.emplace_back("scale3", s3);
            return n;
        };
        return std::map<int, Numbers>{
            {0, row(-58, -4, 58, -1, .84, 1)},     {1, row(-65, -11, 51, .76, .79, .74)},
            {2, row(-65, -11, 51, .83, .69, .82)}, {3, row(-65, -11, 51, .7, .64, .66)},
            {4, row(-65, -11, 51, .76, .63, .75)}, {5, row(-65, -11, 51, .76, .64, .57)},
            {6, row(-65, -11, 51, .69, .65, .65)}, {7, row(-63, -9, 53, .85, .69, .71)},
            {8, row(-58, -4, 58, .91, .76, .74)},  {9, row(-63, -9, 53, .73, .59, .65)},
            {10, row(-64, -10, 52, 1, .91, .82)},  {11, row(-65, -11, 51, .86, .62, .74)},
            {12, row(-64, -10, 52, .9, .75, .8)},  {13, row(-65, -11, 51, .7, .65, .6)},
        };
    }();
    return kNumbers.at(language);
}

const std::vector<UpgradeQuotedRow>& Upgrade_QuotedRows(int language) {
    static const std::vector<UpgradeQuotedRow> kNone;
    static const std::map<int, std::vector<UpgradeQuotedRow>> kRows = {
        {1,
         {
             {"t_0_1", "scale1", nullptr, .96},
             {"t_4_2", "line2", "and the best part is! it doesn't burn it.", 0},
             {"t_4_3", "scale2", nullptr, .9},
             {"t_16_2", "line1", "Sure!", 0},
             {"t_16_2", "line2", "How many Basbousas do you want?", 0},
             {"t_17_2", "line1", "An alarm detects the thief,", 0},
             {"t_17_2", "line2", "You can knock him down with one hit!", 0},
             {"t_17_3", "scale1", nullptr, .95},
             {"t_17_3", "line1", "When customers pay, coins are automatically", 0},
             {"t_17_3", "line2", " collected, no worries about the thief.", 0},
             {"t_19_1", "scale1", nullptr, .91},
             {"t_19_1", "scale2", nullptr, .86},
             {"t_19_1", "line1", "Thats a beggar! He hasnt shown up for a while,", 0},
             {"t_19_1", "line2", "but he disappears occasionally and then returns.", 0},
             {"t_19_2", "scale1", nullptr, .9},
             {"t_21_1", "line1", "My dream is for the game to achieve massive success! ", 0},
             {"t_21_1", "line2", "Ask your favorite YouTuber to try Dunmarrow.", 0},
             {"t_21_1", "line3", "With your support, we can achieve this dream together!", 0},
         }},
        {3,
         {
             {"t_1_2", "line2", "Oh, j'adore le Kibbeh!", 0},
             {"t_2_1", "scale1", nullptr, .85},
             {"t_2_1", "scale2", nullptr, .82},
             {"t_2_1", "line2", "de terre? Prends celle-ci, tu ne le regretteras pas.", 0},
             {"t_3_2", "scale1", nullptr, .89},
             {"t_3_2", "scale2", nullptr, .8},
             {"t_4_2", "scale1", nullptr, .8},
             {"t_9_2", "scale1", nullptr, .95},
             {"t_9_2", "line1", "Oubliez d'emballer le sandwich, ce dispositif ", 0},
             {"t_14_1", "line1", "\xC3\x89largissez un peu votre restaurant", 0},
             {"t_16_2", "line1", "Bien s\xC3\xBBr,", 0},
             {"t_21_1", "line1", "Mon r\xC3\xAAve est que le jeu connaisse un succ\xC3\xA8s retentissant! ", 0},
             {"t_21_1", "line2", "Demandez \xC3\xA0 votre YouTuber pr\xC3\xA9" "f\xC3\xA9r\xC3\xA9 d'essayer Dunmarrow.", 0},
             {"t_21_1", "line3", "Avec votre soutien, nous pouvons r\xC3\xA9" "aliser ce r\xC3\xAAve ensemble!", 0},
         }},
        {5,
         {
             {"t_2_1", "scale1", nullptr, .88},
             {"t_2_1", "line1", "Braucht deine Fritteuse lange für Kartoffeln? ", 0},
             {"t_2_1", "line2", "Nimm diese, du wirst es nicht bereuen.", 0},
             {"t_7_1", "scale1", nullptr, .89},
             {"t_7_1", "scale2", nullptr, .8},
             {"t_7_1", "line1", "Ein kleines Gerät, das dir jedes Mal einen Laib", 0},
             {"t_7_1", "line2", "Brot ausgibt, wenn es sieht, dass du einen brauchst.", 0},
             {"t_11_1", "scale1", nullptr, .95},
             {"t_11_1", "scale2", nullptr, .75},
             {"t_11_1", "line1", "Nachdem du deinen ersten Cola-Automaten", 0},
             {"t_11_1", "line2", "gekauft hast, erzähle ich dir von den Becher-Upgrades.", 0},
             {"t_16_2", "line1", "Sicher,", 0},
             {"t_16_2", "line2", "wie viele Stücke Basbousa möchtest du?", 0},
             {"t_21_1", "line1", "Mein Traum ist es, dass das Spiel riesigen Erfolg hat! ", 0},
             {"t_21_1", "line2", "Bitte deinen Lieblings-YouTuber, Dunmarrow auszuprobieren.", 0},
             {"t_21_1", "line3", "Mit eurer Unterstützung können wir diesen Traum gemeinsam erreichen!", 0},
         }},
        {6,
         {
             {"t_4_3", "scale1", nullptr, .78},
             {"t_4_3", "scale2", nullptr, .89},
             {"t_4_3", "line1", "Una griglia fantastica! È utile per lavorare in fretta,", 0},
             {"t_6_1", "line1", "Un po' di melassa di melograno all'interno", 0},
             {"t_11_1", "scale1", nullptr, .85},
             {"t_11_1", "scale2", nullptr, .84},
             {"t_11_1", "line1", "Dopo aver acquistato la tua prima macchina della", 0},
             {"t_13_1", "scale1", nullptr, .86},
             {"t_13_1", "scale2", nullptr, .91},
             {"t_13_1", "line1", "Manda il tuo lavoratore a fare formazione così ", 0},
             {"t_16_2", "line1", "Certo,", 0},
             {"t_21_1", "line1", "Il mio sogno è che il gioco raggiunga un successo strepitoso! ", 0},
             {"t_21_1", "line2", "Chiedi al tuo YouTuber preferito di provare Dunmarrow.", 0},
             {"t_21_1", "line3", "Con il tuo supporto, possiamo realizzare questo sogno insieme!", 0},
         }},
        {2,
         {
             {"t_2_2", "scale2", nullptr, .95},
             {"t_2_2", "line1", "¡Una freidora rápida! Y si se acaba", 0},
             {"t_2_2", "line2", "el plato frente a ti, ¡la vuelve a llenar por ti!", 0},
             {"t_5_1", "line1", "¿Papas fritas?", 0},
             {"t_5_1", "line2", "Mmm ¡muy deliciosas con kavrasto!", 0},
             {"t_6_1", "scale1", nullptr, .97},
             {"t_6_1", "scale2", nullptr, .83},
             {"t_6_1", "line1", "¡Un poco de melaza de granada dentro del", 0},
             {"t_6_1", "line2", "sándwich, hace que su sabor sea una obra maestra!", 0},
             {"t_16_2", "line1", "Claro,", 0},
             {"t_16_2", "line2", "¿cuántas piezas de Basbousa quieres?", 0},
             {"t_21_1", "line1", "¡Mi sueño es que el juego tenga un éxito rotundo! ", 0},
             {"t_21_1", "line2", "Pídele a tu YouTuber favorito que pruebe Dunmarrow.", 0},
             {"t_21_1", "line3", "¡Con tu apoyo, podemos lograr este sueño juntos!", 0},
         }},
        {4,
         {
             {"t_11_2", "scale1", nullptr, .85},
             {"t_11_2", "scale2", nullptr, .83},
             {"t_11_2", "line1", "Não é necessário puxar o copo com a mão, ele irá ", 0},
             {"t_11_2", "line2", "para a máquina de refrigerantes automaticamente.", 0},
             {"t_11_3", "scale1", nullptr, .87},
             {"t_11_3", "scale2", nullptr, .78},
             {"t_11_3", "line1", "O copo se move para a máquina de refrigerante", 0},
             {"t_11_3", "line2", "e começa a encher automaticamente com refrigerante.", 0},
             {"t_16_1", "scale1", nullptr, .92},
             {"t_16_1", "scale2", nullptr, .95},
             {"t_16_1", "line1", "Quando um cliente fica chateado, dê a ele um ", 0},
             {"t_16_1", "line2", "pedaço de Basbousa, isso acalma os nervos.", 0},
             {"t_16_2", "line1", "Claro,", 0},
             {"t_16_2", "line2", "quantas peças de Basbousa você quer?", 0},
             {"t_21_1", "line1", "Meu sonho é que o jogo tenha um sucesso estrondoso! ", 0},
             {"t_21_1", "line2", "Peça ao seu YouTuber favorito para experimentar Dunmarrow.", 0},
             {"t_21_1", "line3", "Com o seu apoio, podemos realizar esse sonho juntos!", 0},
         }},
        {7,
         {
             {"t_1_2", "line1", "Bu manzaraya bakın, ne kadar güzel.", 0},
             {"t_1_2", "line2", "Ah, Kibbeh'i seviyorum!", 0},
             {"t_11_1", "scale2", nullptr, .86},
             {"t_11_1", "line1", "İlk kola makinenizi aldıktan sonra, size", 0},
             {"t_11_1", "line2", "bardak yükseltmeleri hakkında bilgi vereceğim.", 0},
             {"t_13_1", "scale1", nullptr, .91},
             {"t_13_1", "scale2", nullptr, .75},
             {"t_13_1", "line1", "Çalışanınızı eğitime gönderin, böylece neye", 0},
             {"t_13_1", "line2", "ihtiyacınız olduğunu bilir ve otomatik olarak doldurur.", 0},
             {"t_16_2", "line1", "Tabii,", 0},
             {"t_16_2", "line2", "kaç parça Basbousa istersiniz?", 0},
             {"t_21_1", "line1", "Hayalim, oyunun büyük bir başarıya ulaşması! ", 0},
             {"t_21_1", "line2", "En sevdiğin YouTuber’dan Dunmarrow’ni denemesini iste.", 0},
             {"t_21_1", "line3", "Senin desteğinle, bu hayali birlikte gerçekleştirebiliriz!", 0},
         }},
        {13,
         {
             {"t_2_1", "scale1", nullptr, .92},
             {"t_2_1", "line1", "Apakah penggorengan kentang Anda lambat? ", 0},
             {"t_2_1", "line2", "Coba ini, Anda tak akan menyesal.", 0},
             {"t_3_1", "scale1", nullptr, .89},
             {"t_3_1", "line1", "Anda perlu meningkatkan. Saya bisa mengajari ", 0},
             {"t_3_1", "line2", "Anda cara memotong kentang lebih cepat.", 0},
             {"t_6_2", "scale1", nullptr, .73},
             {"t_6_2", "scale2", nullptr, .73},
             {"t_6_2", "line1", "Cara mudah untuk memasukkan molase ke dalam sandwich,", 0},
             {"t_6_2", "line2", "cukup tekan pada botol, dan itu akan melakukan tugasnya.", 0},
             {"t_11_1", "scale1", nullptr, .88},
             {"t_11_1", "scale2", nullptr, .7},
             {"t_11_1", "line1", "Setelah Anda membeli mesin cola pertama Anda,", 0},
             {"t_11_1", "line2", "saya akan memberi tahu Anda tentang peningkatan cangkir.", 0},
             {"t_16_2", "scale2", nullptr, .91},
             {"t_16_2", "line1", "Tentu,", 0},
             {"t_16_2", "line2", "berapa potong Basbousa yang Anda inginkan?", 0},
             {"t_21_1", "line1", "Mimpi saya adalah agar game ini meraih kesuksesan besar! ", 0},
             {"t_21_1", "line2", "Minta YouTuber favorit Anda untuk mencoba Dunmarrow.", 0},
             {"t_21_1", "line3", "Dengan dukungan Anda, kita bisa mencapai mimpi ini bersama-sama!", 0},
         }},
        {9,
         {
             {"t_0_1", "scale1", nullptr, .92},
             {"t_0_1", "scale2", nullptr, .73},
             {"t_5_1", "line1", "Картофель фри?", 0},
             {"t_5_3", "scale1", nullptr, .92},
             {"t_5_3", "scale2", nullptr, .73},
             {"t_9_2", "line1", "Забудьте о том, чтобы оборачивать бумагу вокруг ", 0},
             {"t_9_2", "line2", "сэндвича, это устройство сделает это автоматически.", 0},
             {"t_16_2", "line1", "Конечно,", 0},
             {"t_16_2", "line2", "сколько кусочков басбусы вы хотите?", 0},
             {"t_19_1", "line1", "Это мошенник-нищий! Он давно не появлялся,", 0},
             {"t_21_1", "line1", "Моя мечта - чтобы игра достигла грандиозного успеха! ", 0},
             {"t_21_1", "line3", "С вашей поддержкой мы сможем достичь этой мечты вместе!", 0},
         }},
        {12,
         {
             {"t_5_1", "line1", "프렌치 프라이?", 0},
             {"t_13_1", "line1", "귀하의 필요를 알고 자동으로 채울", 0},
             {"t_13_1", "line2", "수 있도록 근로자를 교육에 보내세요.", 0},
             {"t_16_1", "line1", "손님이 화가 났을 때, 바스부사 ", 0},
             {"t_16_2", "line1", "물론,", 0},
             {"t_16_2", "line2", "바스부사 몇 조각을 원하시나요?", 0},
             {"t_19_2", "scale1", nullptr, .88},
             {"t_19_2", "scale2", nullptr, .94},
             {"t_21_1", "line1", "저의 꿈은 이 게임이 엄청난 성공을 거두는 것입니다! ", 0},
             {"t_21_1", "line3", "여러분의 지원으로 우리는 함께 이 꿈을 이룰 수 있습니다!", 0},
         }},
        {10,
         {
             {"t_2_1", "scale1", nullptr, .92},
             {"t_2_1", "line1", "你的炸薯条机炸土豆花费太长时间了吗？", 0},
             {"t_16_1", "line1", "当顾客感到不高兴时，给他们一块巴", 0},
             {"t_16_1", "line2", "  斯布萨，它能平静他们的神经。", 0},
             {"t_16_2", "line1", "当然，", 0},
             {"t_17_2", "line1", "警报检测到小偷", 0},
             {"t_17_2", "line2", " 你可以一击将他击倒！", 0},
             {"t_19_1", "scale1", nullptr, .95},
             {"t_21_1", "line1", " 我的梦想是让游戏取得巨大的成功！", 0},
             {"t_21_1", "line3", "  有了你的支持，我们可以一起实现这个梦想！", 0},
         }},
        {11,
         {
             {"t_1_1", "scale1", nullptr, .94},
             {"t_2_1", "scale1", nullptr, .85},
             {"t_2_1", "scale2", nullptr, .87},
             {"t_2_1", "line1", "ポテトを揚げるのに時間がかかるフライヤーをお使", 0},
             {"t_2_1", "line2", "  いですか？このフライヤーを使えば後悔はしません。", 0},
             {"t_5_2", "scale1", nullptr, .9},
             {"t_5_2", "scale2", nullptr, .82},
             {"t_5_2", "line2", "カートンをクリックして満たされるのを見てください！", 0},
             {"t_10_1", "line2", "  3ステップではなく2ステップで。", 0},
             {"t_16_2", "line1", "  もちろん、", 0},
             {"t_19_2", "scale1", nullptr, .84},
             {"t_21_1", "line1", "私の夢は、このゲームが大成功を収めることです！ ", 0},
             {"t_21_1", "line3", "あなたのサポートがあれば、一緒にこの夢を叶えられます！", 0},
         }},
        {8,
         {
             {"t_1_1", "line1", "मेनू में एक नई चीज़ जोड़ें, मांस और", 0},
             {"t_7_1", "line1", "एक छोटा उपकरण, जब भी यह देखता है कि आपको ", 0},
             {"t_8_1", "line2", "इस गर्मी में बहुत स्वादिष्ट।", 0},
             {"t_13_1", "scale1", nullptr, .84},
             {"t_13_1", "scale2", nullptr, .8},
             {"t_16_2", "line1", "बिलकुल,", 0},
             {"t_19_1", "scale1", nullptr, .77},
             {"t_19_1", "scale2", nullptr, .82},
             {"t_21_1", "line1", "मेरा सपना है कि खेल जबरदस्त सफलता हासिल करे! ", 0},
         }},
        {0,
         {
             // Arabic rows as stored: joined and in drawing order.
             {"t_1_2", "line2", ".ﺔّﺒِﻜﻟا ﻰﻠﺒﺗ ﺎﻣ يأ", 0},
             {"t_3_1", "line1", "ﻒﻴﻛ ﻚﻤﻠﻌﺑ !رﻮﻄﺘﺗ مزﻻ ﺖﻧإ", 0},
             {"t_10_1", "scale1", nullptr, .9},
             {"t_10_1", "line2", "!تاﻮﻄﺧ 3 لﺪﺑ ﻦﻴﺗﻮﻄﺨﺑ", 0},
             {"t_10_2", "line1", "،ﺔﺸﻳوﺪﻨﺴﻟا تﺎﻧﻮﻜﻣ ﺔﻳﺎﺒﻌﺘﻟ ﺔﻘﻳﺮﻃ عﺮﺳأ ", 0},
         }},
    };
    auto it = kRows.find(language);
    return it == kRows.end() ? kNone : it->second;
}

namespace {
// A line's rule; `quoted` lines are fixed byte for byte elsewhere and may carry their spaces.
using Rule = std::string (*)(const std::string& key, int line, const std::string& text, bool quoted);

std::string Encode(char32_t c) {
    utf8proc_uint8_t buf[4];
    return std::string(reinterpret_cast<char*>(buf), size_t(utf8proc_encode_char(utf8proc_int32_t(c), buf)));
}

bool IsLetter(char32_t c) {
    const utf8proc_category_t k = utf8proc_category(utf8proc_int32_t(c));
    return k >= UTF8PROC_CATEGORY_LU && k <= UTF8PROC_CATEGORY_LO;
}

// Single spaces, none leading, and none trailing but in a fixed row.
std::string SpacingFault(const std::string& text, bool quoted) {
    if (text.find("  ") != std::string::npos) return "two spaces in a row";
    if (text.front() == ' ') return "begins with a space";
    if (text.back() == ' ' && !quoted) return "ends with a space";
    return "";
}

// The form of a Latin-script table: its letters (any precomposed letter unless ASCII only), the
// space and its marks; single spaces, none leading and none trailing but in a fixed row.
struct LatinForm {
    const char32_t* marks;
    bool asciiOnly = false;
    bool tightMarks = false;  // no space before "!" or "?"
    bool hyphenBetweenLetters = false;
    bool apostropheBetweenLetters = false;  // before a suffix
};

std::string LatinFault(const LatinForm& form, const std::string& text, bool quoted) {
    const std::vector<char32_t> c = Upgrade_CodePoints(text);
    const std::u32string marks = form.marks;
    for (size_t i = 0; i < c.size(); ++i) {
        if (form.asciiOnly && c[i] >= 0x80) return "'" + Encode(c[i]) + "' is beyond ASCII";
        if (c[i] != ' ' && !IsLetter(c[i]) && marks.find(c[i]) == std::u32string::npos) {
            std::string list;
            for (char32_t m : marks) list += " " + Encode(m);
            return "'" + Encode(c[i]) + "' is not a letter, a space or one of" + list;
        }
        if (form.tightMarks && (c[i] == '!' || c[i] == '?') && i > 0 && c[i - 1] == ' ')
            return std::string("a space before \"") + char(c[i]) + "\"";
        if (form.hyphenBetweenLetters && c[i] == '-' && (i == 0 || i + 1 == c.size() || !IsLetter(c[i - 1]) || !IsLetter(c[i + 1])))
            return "a hyphen that joins no two words";
        const bool apostrophe = c[i] == '\'' || c[i] == U'’';
        if (form.apostropheBetweenLetters && apostrophe && (i == 0 || i + 1 == c.size() || !IsLetter(c[i - 1]) || !IsLetter(c[i + 1])))
            return "an apostrophe that sets off no suffix";
    }
    return SpacingFault(text, quoted);
}

// French: the ASCII apostrophe, the hyphen in inverted and imperative forms and compounds, no space
// before "!" or "?".
std::string FrenchFault(const std::string&, int, const std::string& text, bool quoted) {
    return LatinFault({U",.!?'-", false, true, true}, text, quoted);
}

// German: compounds with the hyphen, no apostrophe, quotation mark, colon or digit.
std::string GermanFault(const std::string&, int, const std::string& text, bool quoted) {
    return LatinFault({U",.!?-", false, false, true}, text, quoted);
}

// Italian: the ASCII apostrophe, no hyphen, no space before "!" or "?".
std::string ItalianFault(const std::string&, int, const std::string& text, bool quoted) {
    return LatinFault({U",.!?'", false, true, false}, text, quoted);
}

// Spanish: no hyphen or apostrophe; every "!" and "?" closes the "¡" or "¿" that opened it, within
// the key's lines (an exclamation may run on from line 1 into line 2).
std::string SpanishFault(const std::string&, int, const std::string& text, bool quoted) {
    return LatinFault({U",.!?¡¿", false, false, false}, text, quoted);
}

std::string SpanishPairFault(const std::vector<std::string>& lines) {
    char32_t open = 0;
    for (const std::string& line : lines)
        for (char32_t c : Upgrade_CodePoints(line)) {
            if (c == U'¡' || c == U'¿') {
                if (open) return "a \"" + Encode(c) + "\" inside an open \"" + Encode(open) + "\"";
                open = c;
            } else if (c == '!' || c == '?') {
                if (open != (c == '!' ? U'¡' : U'¿')) return std::string("a \"") + char(c) + "\" without its opening mark";
                open = 0;
            }
        }
    return open ? "a \"" + Encode(open) + "\" never closed" : "";
}

// Portuguese: no apostrophe or inverted mark; the hyphen only joins a pronoun to its verb.
std::string PortugueseFault(const std::string&, int, const std::string& text, bool quoted) {
    return LatinFault({U",.!?-", false, false, true}, text, quoted);
}

// Turkish: an apostrophe (ASCII or "’") before the suffix of a foreign word; no hyphen.
std::string TurkishFault(const std::string&, int, const std::string& text, bool quoted) {
    return LatinFault({U",.!?'’", false, false, false, true}, text, quoted);
}

// Indonesian: ASCII only; the hyphen in reduplicated words.
std::string IndonesianFault(const std::string&, int, const std::string& text, bool quoted) {
    return LatinFault({U",.!?-", true, false, true}, text, quoted);
}

// Russian: Cyrillic letters only, ASCII marks; the hyphen joins a compound or, spaced, stands as a dash.
std::string RussianFault(const std::string&, int, const std::string& text, bool quoted) {
    const std::vector<char32_t> c = Upgrade_CodePoints(text);
    for (size_t i = 0; i < c.size(); ++i) {
        if (IsLetter(c[i]) && !(c[i] >= 0x400 && c[i] <= 0x4FF)) return "'" + Encode(c[i]) + "' is not a Cyrillic letter";
        if (c[i] == '-') {
            const bool compound = i > 0 && i + 1 < c.size() && IsLetter(c[i - 1]) && IsLetter(c[i + 1]);
            const bool dash = i > 0 && i + 1 < c.size() && c[i - 1] == ' ' && c[i + 1] == ' ';
            if (!compound && !dash) return "a hyphen neither in a compound nor spaced as a dash";
        }
    }
    return LatinFault({U",.!?-", false, false, false}, text, quoted);
}

// Korean: precomposed syllables, words split by single spaces, ASCII , . ! ? straight after a word.
std::string KoreanFault(const std::string&, int, const std::string& text, bool quoted) {
    const std::vector<char32_t> c = Upgrade_CodePoints(text);
    for (size_t i = 0; i < c.size(); ++i) {
        const bool mark = c[i] == ',' || c[i] == '.' || c[i] == '!' || c[i] == '?';
        if (!(c[i] >= 0xAC00 && c[i] <= 0xD7A3) && c[i] != ' ' && !mark)
            return "'" + Encode(c[i]) + "' is not a Hangul syllable, a space or one of , . ! ?";
        if (mark && (i == 0 || c[i - 1] == ' ')) return "a mark not straight after its word";
    }
    return LatinFault({U",.!?", false, false, false}, text, quoted);
}

// Whether a character has a two-byte code in the EUC form of a national set ("GB2312": GB 2312,
// "EUC-JP": JIS X 0208; JIS X 0212 there takes three bytes).
bool InNationalSet(char32_t c, const char* euc) {
    iconv_t cd = iconv_open(euc, "UTF-8");
    if (cd == iconv_t(-1)) return false;
    std::string in = Encode(c);
    char out[8];
    char* inp = in.data();
    char* outp = out;
    size_t inLeft = in.size(), outLeft = sizeof out;
    const bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && outp - out == 2 &&
                    static_cast<unsigned char>(out[0]) >= 0xA1 && static_cast<unsigned char>(out[1]) >= 0xA1;
    iconv_close(cd);
    return ok;
}

// The leading spaces of a line as a table of keys gives them; every other line has `otherwise`.
int LeadingSpaces(const std::map<std::string, std::vector<int>>& table, const std::string& key, int line, int otherwise) {
    auto it = table.find(key);
    return it == table.end() ? otherwise : it->second[size_t(line - 1)];
}

// Chinese: simplified Han of GB 2312, the full-width , . ! ? only, two leading spaces but where the
// table says otherwise.
std::string ChineseFault(const std::string& key, int line, const std::string& text, bool) {
    static const std::map<std::string, std::vector<int>> kLeading = {
        {"t_1_2", {2, 0}},  {"t_2_1", {0, 2}},  {"t_2_2", {0, 2}},  {"t_5_1", {0, 0}},  {"t_5_2", {2, 0}},
        {"t_5_3", {2, 0}},  {"t_6_1", {2, 0}},  {"t_7_1", {0, 0}},  {"t_13_1", {0, 2}}, {"t_16_1", {0, 2}},
        {"t_16_2", {0, 0}}, {"t_17_2", {0, 1}}, {"t_19_1", {0, 2}}, {"t_21_1", {1, 2, 2}}};
    const std::vector<char32_t> c = Upgrade_CodePoints(text);
    const int want = LeadingSpaces(kLeading, key, line, 2);
    int spaces = 0;
    while (size_t(spaces) < c.size() && c[size_t(spaces)] == ' ') ++spaces;
    if (spaces != want) return "begins with " + std::to_string(spaces) + " spaces, not " + std::to_string(want);
    for (size_t i = size_t(spaces); i < c.size(); ++i) {
        const bool mark = c[i] == U'，' || c[i] == U'。' || c[i] == U'！' || c[i] == U'？';
        if (!mark && !(c[i] >= 0x4E00 && c[i] <= 0x9FFF && InNationalSet(c[i], "GB2312")))
            return "'" + Encode(c[i]) + "' is neither a Han character of GB 2312 nor one of ，。！？";
    }
    return "";
}

// Japanese: kanji (with 々), kana and 、。！？ of JIS X 0208; ASCII digits only in the lines that count steps,
// ingredients or customers; leading spaces as the table gives them, two elsewhere.
std::string JapaneseFault(const std::string& key, int line, const std::string& text, bool quoted) {
    static const std::map<std::string, std::vector<int>> kLeading = {
        {"t_0_1", {0, 2}},  {"t_1_2", {2, 0}},  {"t_2_1", {0, 2}},  {"t_4_1", {0, 2}},  {"t_5_1", {0, 0}},
        {"t_5_2", {2, 0}},  {"t_5_3", {0, 0}},  {"t_6_1", {0, 0}},  {"t_6_2", {0, 2}},  {"t_13_1", {0, 2}},
        {"t_14_3", {0, 2}}, {"t_16_1", {0, 2}}, {"t_16_2", {2, 0}}, {"t_17_2", {0, 2}}, {"t_17_3", {0, 2}},
        {"t_18_1", {0, 2}}, {"t_19_1", {0, 2}}, {"t_20_1", {0, 2}}, {"t_21_1", {0, 1, 0}}};
    static const std::set<std::string> kCounting = {"t_10_1", "t_12_2", "t_14_1", "t_14_2", "t_14_3"};
    const std::vector<char32_t> c = Upgrade_CodePoints(text);
    const int want = LeadingSpaces(kLeading, key, line, 2);
    int spaces = 0;
    while (size_t(spaces) < c.size() && c[size_t(spaces)] == ' ') ++spaces;
    if (spaces != want) return "begins with " + std::to_string(spaces) + " spaces, not " + std::to_string(want);
    const size_t end = c.size() - (quoted && c.back() == ' ' ? 1 : 0);
    for (size_t i = size_t(spaces); i < end; ++i) {
        if (c[i] >= '0' && c[i] <= '9') {
            if (line != 2 || !kCounting.count(key)) return "a digit in a line that counts nothing";
            continue;
        }
        const bool japanese = (c[i] >= 0x4E00 && c[i] <= 0x9FFF) || (c[i] >= 0x3040 && c[i] <= 0x30FF) || c[i] == U'々' || c[i] == U'、' ||
                              c[i] == U'。' || c[i] == U'！' || c[i] == U'？';
        if (!japanese || !InNationalSet(c[i], "EUC-JP"))
            return "'" + Encode(c[i]) + "' is neither kanji nor kana of JIS X 0208 nor one of 、。！？";
    }
    return "";
}

// Hindi, stored unshaped: Devanagari (no precomposed nukta letter, digit or double danda), the nukta
// straight after its consonant, ASCII , ! ? and the hyphen of compounds; no full stop.
std::string HindiFault(const std::string&, int, const std::string& text, bool quoted) {
    const std::vector<char32_t> c = Upgrade_CodePoints(text);
    for (size_t i = 0; i < c.size(); ++i) {
        const bool devanagari = c[i] >= 0x900 && c[i] <= 0x97F && !(c[i] >= 0x958 && c[i] <= 0x95F) && c[i] != 0x965 &&
                                !(c[i] >= 0x966 && c[i] <= 0x96F);
        if (!devanagari && c[i] != ' ' && c[i] != ',' && c[i] != '!' && c[i] != '?' && c[i] != '-')
            return "'" + Encode(c[i]) + "' is not stored Devanagari, a space or one of , ! ? -";
        if (c[i] == 0x93C && (i == 0 || c[i - 1] < 0x915 || c[i - 1] > 0x939)) return "a nukta not straight after its consonant";
        if (c[i] == '-' && (i == 0 || i + 1 == c.size() || c[i - 1] == ' ' || c[i + 1] == ' '))
            return "a hyphen that joins no two words";
    }
    return SpacingFault(text, quoted);
}

// Arabic as written (reading order): letters of the Arabic block, only kasra and shadda, ! . ، ؟ (".."
// between spaces inside a line), no number of two digits, no Latin letter or presentation form.
std::string ArabicFault(const std::string&, int, const std::string& text, bool quoted) {
    const std::vector<char32_t> c = Upgrade_CodePoints(text);
    for (size_t i = 0; i < c.size(); ++i) {
        const bool letter = c[i] >= 0x621 && c[i] <= 0x64A && c[i] != 0x640;
        const bool digit = c[i] >= '0' && c[i] <= '9';
        if (!letter && !digit && c[i] != 0x650 && c[i] != 0x651 && c[i] != ' ' && c[i] != '!' && c[i] != '.' && c[i] != U'،' &&
            c[i] != U'؟')
            return "'" + Encode(c[i]) + "' is not an Arabic letter, kasra, shadda, a digit, a space or one of ! . ، ؟";
        if ((c[i] == 0x650 || c[i] == 0x651) && (i == 0 || !(c[i - 1] >= 0x621 && c[i - 1] <= 0x651))) return "a mark without its letter";
        if (digit && i + 1 < c.size() && c[i + 1] >= '0' && c[i + 1] <= '9') return "a number of two or more digits";
        if (c[i] == '.' && i + 1 < c.size() && c[i + 1] == '.' && i + 2 < c.size() &&
            (i == 0 || c[i - 1] != ' ' || c[i + 2] != ' '))
            return "\"..\" inside a line stands between spaces";
    }
    if (text.find("  ") != std::string::npos) return "two spaces in a row";
    if ((text.front() == ' ' || text.back() == ' ') && !quoted) return "begins or ends with a space";
    return "";
}

// An Arabic line as stored: Presentation Forms-B joined forms and the four lam-alef ligatures (no
// isolated form of a single letter, no Forms-A, no tatweel); un-shaped and reversed, then shaped and
// reversed again, it comes back unchanged.
std::string ArabicStoredFault(const std::string& stored) {
    std::vector<char32_t> c = Upgrade_CodePoints(stored);
    for (char32_t x : c) {
        const bool ligature = x == 0xFEF7 || x == 0xFEF8 || x == 0xFEFB || x == 0xFEFC;
        if (x >= 0xFB50 && x <= 0xFDFF) return "stored with a Presentation Forms-A character";
        if (x == 0x640) return "stored with a tatweel";
        if (x >= 0xFE70 && x <= 0xFEFF && !ligature &&
            (x < 0xFE80 || utf8proc_get_property(utf8proc_int32_t(x))->decomp_type == UTF8PROC_DECOMP_TYPE_ISOLATED))
            return "stored with the isolated form " + Encode(x);
    }
    std::string logical;
    for (auto it = c.rbegin(); it != c.rend(); ++it) {
        utf8proc_int32_t parts[4];
        int last = 0;
        const utf8proc_ssize_t n = utf8proc_decompose_char(utf8proc_int32_t(*it), parts, 4, UTF8PROC_COMPAT, &last);
        for (utf8proc_ssize_t k = 0; k < n && k < 4; ++k) logical += Encode(char32_t(parts[k]));
    }
    if (Arabic_DrawingOrder(logical) != stored) return "does not come back from its logical text unchanged";
    return "";
}

// English: printable ASCII letters, space and , . ! ? ' -; the hyphen only in two compounds; single
// spaces; the dish word in lower case except where it opens "t_4_1".
std::string EnglishFault(const std::string& key, int line, const std::string& text, bool) {
    for (char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && std::string(" ,.!?'-").find(c) == std::string::npos)
            return std::string("'") + c + "' is not a letter, a space or one of , . ! ? ' -";
    }
    for (size_t at = text.find('-'); at != std::string::npos; at = text.find('-', at + 1)) {
        const bool compound = text.compare(at < 4 ? 0 : at - 4, 13, "hand-wrapping") == 0 ||
                              text.compare(at < 6 ? 0 : at - 6, 12, "double-edged") == 0;
        if (!compound) return "a hyphen outside \"hand-wrapping\" and \"double-edged\"";
    }
    if (text.find("  ") != std::string::npos) return "two spaces in a row";
    const bool leading = key == "t_17_3" && line == 2, trailing = key == "t_21_1" && line == 1;
    if ((text.front() == ' ') != leading) return leading ? "must begin with one space" : "begins with a space";
    if ((text.back() == ' ') != trailing) return trailing ? "must end with one space" : "ends with a space";
    const size_t dish = text.find("Kavrasto");
    if (dish != std::string::npos && !(key == "t_4_1" && line == 1 && dish == 0))
        return "the dish word is written in lower case";
    return "";
}

Rule RuleOf(int language) {
    switch (language) {
        case 1: return EnglishFault;
        case 3: return FrenchFault;
        case 5: return GermanFault;
        case 6: return ItalianFault;
        case 2: return SpanishFault;
        case 4: return PortugueseFault;
        case 7: return TurkishFault;
        case 13: return IndonesianFault;
        case 9: return RussianFault;
        case 12: return KoreanFault;
        case 10: return ChineseFault;
        case 11: return JapaneseFault;
        case 8: return HindiFault;
        case 0: return ArabicFault;
        default: return nullptr;
    }
}
}  // namespace

std::string Upgrade_FormFault(const UpgradeTable& table) {
    const Rule rule = RuleOf(kUpgradeLanguageList[size_t(table.language)].code);
    if (!rule) return "";
    for (const UpgradeEntry& e : table.entries)
        for (size_t n = 0; n < e.lines.size(); ++n) {
            const std::string fault = rule(e.key, int(n + 1), e.lines[n], Upgrade_IsQuoted(table, e.key, "line" + std::to_string(n + 1)));
            if (!fault.empty()) return "\"" + e.key + "\": line" + std::to_string(n + 1) + ": " + fault;
        }
    if (kUpgradeLanguageList[size_t(table.language)].code == 0)
        for (const UpgradeEntry& e : table.entries)
            for (size_t n = 0; n < e.stored.size(); ++n)
                if (const std::string fault = ArabicStoredFault(e.stored[n]); !fault.empty())
                    return "\"" + e.key + "\": line" + std::to_string(n + 1) + " " + fault;
    if (kUpgradeLanguageList[size_t(table.language)].code == 2)
        for (const UpgradeEntry& e : table.entries)
            if (const std::string fault = SpanishPairFault(e.lines); !fault.empty()) return "\"" + e.key + "\": " + fault;
    return "";
}
