/*
 * Plays the store screen from scripted keys and checks the messages, the drawn screens and the
 * state left behind. walk_in() takes the keys and visits a store; other tests call visit_store(),
 * buy_from_store(), haggle_to_buy() or read_offer() directly. A script has to match the prompts
 * key for key, so the tests check how many keys are left: 0 means that the screen asked for just
 * what was typed. Purse, pack, stores and message log are global and are compared after the visit.
 */
#include "objects/store_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/lib_paths.h"
#include "game/game_state.h"
#include "game/player_record.h"
#include "objects/floor_piles.h"
#include "objects/store_bargain.h"
#include "objects/store_model.h"
#include "objects/store_screen_world.h"
#include "support/message_log.h"
#include "support/random.h"
#include "support/temp_directory.h"

namespace {

constexpr int TV_SWORD = 23;
constexpr int TV_SCROLL = 70;
constexpr int TV_POTION = 75;
// The shop constants serve as slot numbers and also as indexes into stores.
constexpr int ALCHEMIST = 4;
constexpr int WEAPONSMITH = 2;
constexpr int HOME = 7;

class StoreScreenTest : public ::testing::Test {
protected:
    store_screen_world town;

    // A fixed seed makes prices, phrases and item rolls repeat. Where the owner picks a phrase at
    // random, the tests still accept any from his list.
    void SetUp() override { seed_random(20261227); }

    // Any screen shown while a key was typed holds the text.
    bool shown(const std::string& text) const
    {
        // Screens are captured when a key is read, so text drawn and erased between two keys is
        // not found here.
        for (const std::string& screen : town.world.screen.grid_screens_at_keys)
            if (screen.find(text) != std::string::npos) return true;
        return false;
    }

    bool said_one_of(std::initializer_list<const char*> phrases) const
    {
        for (const char* phrase : phrases)
            if (town.said(phrase)) return true;
        return false;
    }

    // Goes from the newest message (age 0) to older ones and returns the type of the first exact
    // match, or -1 if there is none.
    int logged_type_of(const std::string& text) const
    {
        for (int age = 0; age < count_logged_messages(); ++age)
            if (text == get_logged_message_text(age)) return get_logged_message_type(age);
        return -1;
    }

    // Adds up the stack sizes over the whole array, so worn items and the overflow slot count as
    // well.
    int carried_count(int kind) const
    {
        int count = 0;
        for (const item& object : carried_items)
            if (object.kind == kind) count += object.number;
        return count;
    }
};

TEST_F(StoreScreenTest, BuyingByHagglingFixesTheFinalPriceForTheNextPurchase)
{
    // Worth 10: the owner asks 13, will go down to 11 and opens at 7.
    const int potion = town.add_kind(TV_POTION, 1, "回復", 10);
    const int index = town.stock(ALCHEMIST, potion, 5);
    ASSERT_EQ(index, 0);

    town.walk_in(ALCHEMIST,
                 "pa\r"       // buy the first item, one of them
                 "+10\r"      // no increments before a counter-offer
                 "8\r"        // 12 is asked back
                 "7\r"        // below the last offer: an insult
                 "+1\r"       // 9; 11 is asked back
                 "\r"         // the increment again: 10, and the final 11
                 "\r"         // accepted
                 "pa\r\r"     // the fixed price at once
                 "\x1b");
    EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u);

    EXPECT_TRUE(town.said("値がおかしいです。"));
    EXPECT_TRUE(said_one_of({"考え直してくれ。", "そりゃおかしい！", "もっと真面目に言ってくれ！",
                             "交渉する気があるのかい？", "冷やかしに来たのか！", "悪い冗談だ！",
                             "我慢くらべかい。", "ふーむ、良い天気だ。"}));
    // The increment offered as the default after 8 was raised to 9. An empty answer repeats it.
    EXPECT_TRUE(shown("[+$1]"));
    EXPECT_TRUE(shown("最終提示価格 :  11"));
    // The last offer was 9 + 1 = 10, one short of the final 11.
    EXPECT_TRUE(shown("前回の提示金額: $10"));
    EXPECT_TRUE(said_one_of({"私の忍耐力を試しているのかい？ $11 が最後だ。", "我慢にも限度があるぞ。 $11 が最後だ。"}));
    EXPECT_TRUE(town.said("を $11 で買った。"));
    EXPECT_TRUE(town.said("即座にこの金額にまとまった。"));
    // The character after the price marks it as fixed, which is why the second purchase only needs
    // an Enter.
    EXPECT_TRUE(shown("       11固"));

    // Two potions at 11 each. The second is bought at the fixed price without a new bargain.
    EXPECT_EQ(player.gold, 1000 - 22);
    EXPECT_EQ(carried_count(potion), 2);
    const store_record& shop = stores[ALCHEMIST];
    EXPECT_EQ(shop.stock[0].number, 3);
    EXPECT_TRUE(shop.stock[0].ident & IDENT_FIXED);
    // The fixed mark belongs to the stock in the shop. The bought item must lose it on the way
    // into the pack.
    EXPECT_FALSE(carried_items[0].ident & IDENT_FIXED);
    // Both purchases met the final price, the one at the fixed price included, so both count as
    // good.
    EXPECT_EQ(shop.good_buys, 2);
    EXPECT_EQ(shop.insults, 0);  // the insult was forgiven with the deal
    // One full turn for the whole visit, however many deals were made in it.
    EXPECT_EQ(player.command_energy, 100);
}

TEST_F(StoreScreenTest, ScreenShowsOwnerPurseGoldAndPages)
{
    const int potion = town.add_kind(TV_POTION, 1, "回復", 100);
    // These 14 kinds and the potion make 15 entries. A page holds 12, so the second one ends at c.
    for (int i = 0; i < 14; ++i) {
        const int kind = town.add_kind(TV_POTION, 10 + i, "薬", 100 + i);
        town.stock(ALCHEMIST, kind);
    }
    town.stock(ALCHEMIST, potion);
    player_options.options[OPT_show_weights] = 1;
    town.walk_in(ALCHEMIST, " \x1b");

    const std::vector<std::string>& screens = town.world.screen.grid_screens_at_keys;
    // One screen for each key: the first page when the space is read, the second when the escape
    // is.
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_NE(screens[0].find("ボブ (ドワーフ)"), std::string::npos);
    EXPECT_NE(screens[0].find("錬金術の店 (5000)"), std::string::npos);
    EXPECT_NE(screens[0].find("(1ページ)"), std::string::npos);
    EXPECT_NE(screens[0].find("-続く-"), std::string::npos);
    EXPECT_NE(screens[0].find("手持ちのお金:       1000"), std::string::npos);
    EXPECT_NE(screens[0].find(" スペース) 次ページ"), std::string::npos);
    EXPECT_NE(screens[0].find(" p) 買う(purchase)"), std::string::npos);
    EXPECT_NE(screens[1].find("(2ページ)"), std::string::npos);
    EXPECT_NE(screens[1].find("c) "), std::string::npos);
    EXPECT_EQ(screens[1].find("d) "), std::string::npos);
}

TEST_F(StoreScreenTest, InsultsPastTheLimitCloseTheShopForAWhile)
{
    const int potion = town.add_kind(TV_POTION, 1, "回復", 10);
    town.stock(ALCHEMIST, potion, 5);
    // Three offers of 7 follow below. Two insults are still within the limit and the third goes
    // past it.
    town.keeper(ALCHEMIST).insult_limit = 2;
    game_turn = 1000;

    // No escape at the end, because the owner throws the player out and nothing more is read.
    town.walk_in(ALCHEMIST, "pa\r8\r7\r7\r7\r");
    EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u);
    EXPECT_TRUE(said_one_of({"もうたくさんだ！何度も私をわずらわせないでくれ！", "うがー！一日の我慢の限度を超えている！",
                             "もういい！時間の無駄以外のなにものでもない！", "もうやってられないよ！顔も見たくない！"}));
    EXPECT_TRUE(said_one_of({"店から出て行け！", "俺の前から消え失せろ！", "どっかに行っちまえ！", "出ろ、出ろ、出て行け！"}));
    const store_record& shop = stores[ALCHEMIST];
    // The count starts afresh, so the player is not thrown out at the first insult after the shop
    // reopens.
    EXPECT_EQ(shop.insults, 0);
    EXPECT_GE(shop.reopening_turn, 1000 + 25001);
    EXPECT_LE(shop.reopening_turn, 1000 + 50000);
    EXPECT_EQ(carried_count(potion), 0);
    EXPECT_EQ(player.command_energy, 100);

    // The door stays locked up to the turn before reopening_turn and opens on that very turn, so
    // both sides of the limit are tried.
    game_turn = shop.reopening_turn - 1;
    visit_store();
    EXPECT_EQ(town.world.last_message(), "ドアに鍵がかかっている。");

    game_turn = shop.reopening_turn;
    town.world.screen.script_keys("\x1b");
    visit_store();
    EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u);  // the store read its escape
}

TEST_F(StoreScreenTest, SellingIdentifiesTheItemAndTheOwnerReacts)
{
    // Unaware, a potion is guessed at 20: the owner bids 14 up to 18.
    const int potion = town.add_kind(TV_POTION, 2, "耐火", 60);
    // The owner only sees the guessed value while the kind is unaware. The sale itself reveals the
    // kind, and the shop holds the item as known.
    town.world.names.objects.kinds[potion].aware = 0;
    town.world.carry(0, potion);

    // The price of 18 is not met at once, and the owner accepts 17. Only one potion is carried, so
    // no quantity is asked.
    town.walk_in(ALCHEMIST, "sa18\r17\r\x1b");
    EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u);
    EXPECT_TRUE(town.said("を $17 で売った。"));
    EXPECT_EQ(player.gold, 1017);
    EXPECT_EQ(carried_count(potion), 0);
    EXPECT_TRUE(town.world.names.objects.kinds[potion].aware);
    const store_record& shop = stores[ALCHEMIST];
    ASSERT_EQ(shop.stock_count, 1);
    EXPECT_EQ(shop.stock[0].kind, potion);
    EXPECT_TRUE(item_known(shop.stock[0]));

    // Worth 60 against a guess of 20, sold for 17: the third reaction.
    int reaction = -1;
    // Any of the four phrases may be drawn, but they share one message type, and that is what is
    // checked.
    for (const char* text : {"すばらしい！", "君が天使に見えるよ！", "店主がクスクス笑っている。", "店主が大声で笑っている。"})
        if (logged_type_of(text) >= 0) reaction = logged_type_of(text);
    EXPECT_EQ(reaction, 19);
    bool sound = false;
    // The message type is also the number of the sound, so the same 19 must reach the terminal as
    // a request.
    for (auto [code, value] : town.world.screen.requests())
        if (code == request_play_sound && value == 19) sound = true;
    EXPECT_TRUE(sound);
}

TEST_F(StoreScreenTest, SellingTakesFromTheFloorAndRefusesACursedWornItem)
{
    const int scroll = town.add_kind(TV_SCROLL, 1, "照明", 5);
    const int sword = town.add_kind(TV_SWORD, 1, "長剣", 300);
    const int floor_index = town.put_east(scroll, 2);
    ASSERT_GT(floor_index, 0);
    // Worth 5: the price needs no haggling and is agreed at once.
    town.walk_in(ALCHEMIST, "s-2\r\r\x1b");
    EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u);
    EXPECT_TRUE(town.said("結局この金額にまとまった。"));
    EXPECT_TRUE(town.said("を $10 で売った。"));
    EXPECT_EQ(player.gold, 1010);
    // The whole pile was sold, so the grid must no longer point to an item.
    EXPECT_EQ(grid_item[player.grid_y][player.grid_x], 0);
    EXPECT_EQ(stores[ALCHEMIST].stock[0].number, 2);

    item& worn = town.world.carry(INVEN_WIELD, sword);
    worn.ident |= IDENT_CURSED;
    // The slash switches to worn items and a picks the first. The refusal comes before any price,
    // so just the escape that leaves the store follows.
    town.walk_in(WEAPONSMITH, "s/a\x1b");
    EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u);
    EXPECT_TRUE(town.said("ふーむ、どうやらそれは呪われているようだね。"));
    EXPECT_EQ(carried_items[INVEN_WIELD].kind, sword);
    EXPECT_EQ(player.gold, 1010);
}

TEST_F(StoreScreenTest, TheHomeTakesAndGivesForNothingAndAbsorbsTheOverflow)
{
    const int potion = town.add_kind(TV_POTION, 1, "回復", 100);
    const int scroll = town.add_kind(TV_SCROLL, 1, "照明", 100);
    town.world.carry(0, potion, 3);

    // Puts down three and takes one back, the default when Enter answers the quantity. That leaves
    // 2 in the home and 1 in the pack.
    town.walk_in(HOME, "da3\r" "ga\r" "\x1b");
    EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u);
    EXPECT_TRUE(town.said("を置いた。(a)"));
    EXPECT_TRUE(town.said("を取った。"));
    EXPECT_EQ(player.gold, 1000);
    EXPECT_EQ(carried_count(potion), 1);
    ASSERT_EQ(stores[HOME].stock_count, 1);
    EXPECT_EQ(stores[HOME].stock[0].number, 2);
    EXPECT_TRUE(shown("アイテムの一覧"));
    EXPECT_TRUE(shown(" g) アイテムを取る(get)"));

    // An item held over the full pack falls into the home.
    town.world.carry(OVERFLOW_SLOT, scroll);
    town.walk_in(HOME, "\r\x1b");
    EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u);
    EXPECT_TRUE(town.said("ザックからアイテムがあふれてしまった！"));
    EXPECT_TRUE(town.said("が落ちた。(x)"));
    EXPECT_EQ(carried_items[OVERFLOW_SLOT].kind, 0);
    EXPECT_EQ(stores[HOME].stock_count, 2);

    // With the home full the player leaves; a shop sends him out at once.
    for (int i = 0; i < STORE_STOCK_SIZE - 2; ++i) town.stock(HOME, town.add_kind(TV_SCROLL, 10 + i, "巻物", 10));
    ASSERT_EQ(stores[HOME].stock_count, STORE_STOCK_SIZE);
    town.world.carry(OVERFLOW_SLOT, town.add_kind(TV_SCROLL, 40, "地図", 10));
    // The script has no escape, since the player is sent out. The item stays in the overflow slot,
    // and the next visit, to the shop, relies on that.
    town.walk_in(HOME, "\r");
    EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u);
    EXPECT_TRUE(town.said("ザックからアイテムがあふれそうなので、あわてて家から出た..."));
    EXPECT_NE(carried_items[OVERFLOW_SLOT].kind, 0);
    town.walk_in(ALCHEMIST, "\r");
    EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u);
    EXPECT_TRUE(town.said("ザックからアイテムがあふれそうなので、あわてて店から出た..."));
}

TEST(StoreScreenDoorTest, LockedDoorsAndGridsWithoutAStore)
{
    struct row {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers. Each receives
        // the row's own world to change.
        void (*lock)(store_screen_world& town);
        const char* message;
    } rows[] = {
        {"no stores", [](store_screen_world&) { player_options.options[OPT_adult_no_stores] = 1; },
         "ドアに鍵がかかっている。"},
        {"guardian alive",
         [](store_screen_world& town) {
             town.towns[0].zones[0].guardian = 1;
             town.world.names.races[1].alive = 1;
         },
         "ドアに鍵がかかっている。"},
        {"not a town entrance", [](store_screen_world& town) { town.towns[0].shop_terrains[ALCHEMIST] = 0; },
         "ドアに鍵がかかっている。"},
        {"no entrance",
         [](store_screen_world&) { grid_terrain[player.grid_y][player.grid_x] = fixture::FLOOR; },
         "ここには店がありません。"},
    };
    for (const row& r : rows) {
        // A fresh world for each row, so the lock set up by one row cannot close the door for the
        // next.
        store_screen_world town;
        town.world.screen.script_keys("\x1b");
        // Must come before r.lock(), because the last row replaces this entrance with plain floor.
        grid_terrain[player.grid_y][player.grid_x] = store_screen_world::ENTRANCE + ALCHEMIST;
        r.lock(town);
        visit_store();
        EXPECT_EQ(town.world.last_message(), r.message) << r.what;
        // The escape is still waiting, so the store screen never opened and read it. The failed
        // visit costs no energy either.
        EXPECT_EQ(town.world.screen.scripted_keys_left(), 1u) << r.what;
        EXPECT_EQ(player.command_energy, 0) << r.what;
    }
}

TEST_F(StoreScreenTest, ExaminingAndKeysTheStoreDoesNotTake)
{
    const int potion = town.add_kind(TV_POTION, 1, "回復", 100);
    const int unknown = town.add_kind(TV_POTION, 2, "謎", 100);
    town.stock(ALCHEMIST, potion);
    town.stock(ALCHEMIST, unknown);
    // A flavored kind stays unknown when shown; a plain one is known by sight.
    town.world.names.objects.kinds[unknown].aware = 0;
    town.world.names.give_flavor(unknown, "泡立つ");

    // The space finds no further page and Q is not a store command. The rest picks items to
    // examine: a is described until a key is pressed, b is unknown and needs none, z is outside
    // a-b and is refused until the escape, and the capital A asks for confirmation, which n
    // declines.
    town.walk_in(ALCHEMIST, " Q" "la " "lb" "lz\x1b" "lAn" "\x1b");
    EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u);
    EXPECT_TRUE(town.said("無効なコマンドです！"));
    EXPECT_TRUE(shown("本当に 回復の薬 ですか？"));
    EXPECT_TRUE(shown("(商品 a-b, ESCで中断) どのアイテムを調べますか?\n"));
    EXPECT_TRUE(town.said("これで全部です。"));
    EXPECT_TRUE(town.said("そのコマンドは店の中では使えません。"));
    EXPECT_TRUE(town.said("を調べている..."));
    EXPECT_TRUE(town.said("そのアイテムについては何も知らない。"));
}

TEST_F(StoreScreenTest, AScreenDumpTakesTheStorePicture)
{
    temp_directory temp{"store_dump"};
    // The dump goes into the user directory, so this global points into the temporary one for the
    // test. It is cleared at the end, because that directory disappears with temp.
    user_dir = temp.sub("user");
    town.stock(ALCHEMIST, town.add_kind(TV_POTION, 1, "回復", 100));

    // The first key writes the picture and the second loads it again. Both work from inside the
    // store.
    town.walk_in(ALCHEMIST, ")" "(" "\x1b");
    EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u);
    EXPECT_FALSE(town.said("そのコマンドは店の中では使えません。"));
    EXPECT_TRUE(town.said("画面(記念撮影)をファイルに書き出しました。"));
    EXPECT_TRUE(town.said("ファイルに書き出された画面(記念撮影)をロードしました。"));
    // Read in binary mode, so the bytes are compared just as they were written.
    std::ifstream in(temp.path / "user" / "dump.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("錬金術の店 (5000)"), std::string::npos);
    EXPECT_NE(text.str().find("a) 回復の薬"), std::string::npos);
    user_dir.clear();
}

TEST_F(StoreScreenTest, BothKnowledgeKeysOpenTheKnowledgeMenu)
{
    town.stock(ALCHEMIST, town.add_kind(TV_POTION, 1, "回復", 100));
    // The first two escapes each close the knowledge menu, and the last one leaves the store.
    town.walk_in(ALCHEMIST, "~\x1b" "|\x1b" "\x1b");
    EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u);
    EXPECT_FALSE(town.said("そのコマンドは店の中では使えません。"));
    EXPECT_TRUE(shown("(1) 既知の 伝説のアイテム       の一覧"));
}

TEST_F(StoreScreenTest, OffersAreReadInSixtyFourBitsAndHeldToTheCap)
{
    // Each row starts from an offer of 100 with a final price of 77. Adding 2147483647 to 100
    // would pass the 32-bit limit and is held there, while the huge decrease stops at 0. Where
    // read is false, the text is refused, the prompt comes back and the escape ends it with the
    // 100 unchanged.
    struct row {
        const char* text;
        bool allowed;
        bool at_final;
        bool read;
        std::int32_t offer;
    } rows[] = {
        {"99999999999\r", false, false, true, 2147483647},
        {"+2147483647\r", true, false, true, 2147483647},
        {"-999999999999999999999999999999\r", true, false, true, 0},
        {"  12  \r", false, false, true, 12},
        {"\r", false, true, true, 77},
        {"+5\r\x1b", false, false, false, 100},
        {"12x\r\x1b", false, false, false, 100},
        {"\r\x1b", true, false, false, 100},
    };
    for (const row& r : rows) {
        increments_allowed = r.allowed;
        // Set back for each row. With no earlier increment an empty answer has nothing to repeat,
        // which the last row depends on.
        last_increment = 0;
        std::int32_t offer = 100;
        town.world.screen.script_keys(r.text);
        EXPECT_EQ(read_offer("提示する金額? ", &offer, 77, r.at_final), r.read) << r.text;
        EXPECT_EQ(offer, r.offer) << r.text;
        EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u) << r.text;
    }

    // A huge offer when buying is above the asking price: misheard, no insult.
    const int potion = town.add_kind(TV_POTION, 1, "回復", 10);
    item object = store_screen_world::make(potion);
    // haggle_to_buy() works on the selected store, which walk_in() would otherwise have set.
    ASSERT_TRUE(select_store_slot(ALCHEMIST));
    town.world.screen.script_keys("99999999999\r\x1b");
    std::int32_t price = 0;
    // The misheard offer brings the prompt back and the escape breaks off the bargain, so true
    // here stands for no deal.
    EXPECT_TRUE(haggle_to_buy(object, &price));
    EXPECT_TRUE(said_one_of({"どうやら聞き間違えたらしい。", "失礼、よく聞こえなかったよ。", "すまない、何だって？",
                             "悪い、もう一度言ってくれる？"}));
    EXPECT_EQ(stores[ALCHEMIST].insults, 0);
}

TEST_F(StoreScreenTest, AnOwnerBelowFullInflationStillClosesTheBargain)
{
    // Greed 90: he asks the full value, 100, either way, but would open
    // beyond it (110 asked of the buyer, 90 bid to the seller).
    town.keeper(ALCHEMIST).max_inflation = 90;
    town.keeper(ALCHEMIST).min_inflation = 80;
    const int potion = town.add_kind(TV_POTION, 1, "回復", 100);
    const int scroll = town.add_kind(TV_SCROLL, 1, "照明", 100);
    town.stock(ALCHEMIST, potion);
    town.world.carry(0, scroll);

    // One potion in stock and one scroll in the pack mean that no quantity is asked, and 100
    // already answers the price prompt.
    town.walk_in(ALCHEMIST, "pa100\r" "sa100\r" "\x1b");
    EXPECT_EQ(town.world.screen.scripted_keys_left(), 0u);
    EXPECT_TRUE(town.said("を $100 で買った。"));
    EXPECT_TRUE(town.said("を $100 で売った。"));
    EXPECT_EQ(stores[ALCHEMIST].insults, 0);
    EXPECT_FALSE(said_one_of({"どうやら聞き間違えたらしい。", "失礼、よく聞こえなかったよ。", "すまない、何だって？",
                              "悪い、もう一度言ってくれる？"}));
    // 100 paid and 100 received cancel out.
    EXPECT_EQ(player.gold, 1000);
    EXPECT_EQ(carried_count(potion) + carried_count(scroll), 1);  // one bought, one sold
}

TEST_F(StoreScreenTest, ASoldOutShopRetiresItsOwnerOnceInTwentyFiveOrRestocks)
{
    const int potion = town.add_kind(TV_POTION, 1, "回復", 10);
    // With automatic haggling the price is only confirmed, so two keys are enough for each
    // purchase.
    player_options.options[OPT_auto_haggle] = 1;
    player.gold = 1000000;
    ASSERT_TRUE(select_store_slot(ALCHEMIST));
    int retired = 0, restocked = 0;
    // Tries one seed after another until both outcomes have been seen. Retiring has one chance in
    // 25, so it should come up well within 200 tries.
    for (int seed = 1; seed <= 200 && (retired == 0 || restocked == 0); ++seed) {
        seed_random(static_cast<std::uint32_t>(seed));
        town.stock(ALCHEMIST, potion);
        const int before = count_logged_messages();
        town.world.screen.script_keys("a\r");  // the only item; its price accepted
        buy_from_store();
        ASSERT_EQ(town.world.screen.scripted_keys_left(), 0u);
        ASSERT_GT(count_logged_messages(), before);
        // The outcome is the last thing said, after the messages of the purchase itself.
        const std::string last = get_logged_message_text(0);
        retired += last == "店主は引退した。";
        restocked += last == "店主は新たな在庫を取り出した。";
        EXPECT_TRUE(town.said("すんなりとこの金額にまとまった。"));
        // Clears what a restock brought in, so that in the next round the potion is item a again
        // and buying it empties the shop.
        for (int i = 0; i < stores[ALCHEMIST].stock_count; ++i) stores[ALCHEMIST].stock[i] = item{};
        stores[ALCHEMIST].stock_count = 0;
    }
    EXPECT_GT(retired, 0);
    EXPECT_GT(restocked, 0);
}

}  // namespace
