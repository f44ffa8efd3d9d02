/*
 * Checks the recent-files list: thirteen adds keep twelve paths, newest first, and adding a listed
 * path again moves it to the front instead of duplicating it. Saving writes MRU1 onward under the
 * main key's Files subkey, a shorter save deletes the surplus values, and loading reads the saved
 * list back.
 */
#include <gtest/gtest.h>

#include "config/uRegistryEx.h"
#include "mainwindow/uMRUList.h"

using namespace penwick;

TEST(MRUList, KeepsTheTwelveMostRecentFirstWithoutDuplicates) {
    TMRUList list;
    for (int i = 1; i <= 13; ++i) list.Add("/f/" + std::to_string(i) + ".txt");
    list.Add("/f/5.txt");  // again: moves to the front, not twice
    ASSERT_EQ(list.Items().size(), 12u);
    EXPECT_EQ(list.Items()[0], "/f/5.txt");
    EXPECT_EQ(list.Items()[1], "/f/13.txt");
    EXPECT_EQ(std::count(list.Items().begin(), list.Items().end(), "/f/5.txt"), 1);
    // "/f/1.txt" was the oldest of the thirteen, so the twelve-item cap dropped it when the
    // thirteenth was added.
    EXPECT_EQ(std::find(list.Items().begin(), list.Items().end(), "/f/1.txt"), list.Items().end());

    list.SaveToRegistry();
    TRegistryEx reg;
    ASSERT_TRUE(reg.OpenKey(std::string(kMainKey) + "Files", false));
    EXPECT_EQ(reg.ReadString("MRU1"), "/f/5.txt");
    EXPECT_EQ(reg.GetValueNames().size(), 12u);

    TMRUList shorter;
    shorter.Add("/only.txt");
    shorter.SaveToRegistry();  // values beyond the list are deleted
    EXPECT_EQ(reg.GetValueNames(), std::vector<std::string>{"MRU1"});

    TMRUList loaded;
    loaded.LoadFromRegistry();
    EXPECT_EQ(loaded.Items(), std::vector<std::string>{"/only.txt"});
}
