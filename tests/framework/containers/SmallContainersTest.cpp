/*
 * Checks four small containers at their limits: full, empty and built without room. The bounded
 * ones lose their oldest element when another arrives, the heap hands out its smallest, and the
 * temporary list lends vectors that are used again later. Apart from those lent vectors, which
 * outlive the handle that held them, the tests share no state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/containers/FixedSizedQueue.h"
#include "framework/containers/MinHeap.h"
#include "framework/containers/RingBuffer.h"
#include "framework/containers/TemporaryList.h"

namespace {

using Taviq::Core::Containers::FixedSizedQueue;
using Taviq::Core::Containers::MinHeap;
using Taviq::Core::Containers::RingBuffer;
using Taviq::Core::Extensions::TemporaryList;

// Copies what a range-based for loop yields, in its order, so that a container's iterators are
// checked apart from its index operator.
template <class Range>
std::vector<int> All(const Range& range) {
    std::vector<int> all;
    for (const auto& value : range) {
        all.push_back(value);
    }
    return all;
}

TEST(RingBuffer, KeepsTheNewestOldestFirst) {
    RingBuffer<int> buffer(3);
    // Four values go into three slots: 4 pushes out 1, and index 0 then means 2, the oldest one
    // left.
    for (int i = 1; i <= 4; ++i) {
        buffer.Put(i);
    }
    EXPECT_EQ(buffer.Count(), 3);
    EXPECT_EQ((std::vector<int>{buffer[0], buffer[1], buffer[2]}), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(buffer.Last(), 4);
    EXPECT_EQ(All(buffer), (std::vector<int>{2, 3, 4}));
    EXPECT_THROW((void)buffer[-1], std::out_of_range);
    EXPECT_THROW((void)buffer[3], std::out_of_range);

    EXPECT_EQ(All(RingBuffer<int>(3, std::vector<int>{1, 2, 3, 4, 5})), (std::vector<int>{3, 4, 5}));
}

TEST(RingBuffer, NeverStoresNullAndABufferOfNoSlotsStoresNothing) {
    RingBuffer<std::shared_ptr<int>> pointers(2);
    pointers.Put(nullptr);
    RingBuffer<std::optional<int>> optionals(2);
    optionals.Put(std::nullopt);
    EXPECT_EQ(pointers.Count() + optionals.Count(), 0);

    RingBuffer<int> none(0);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_TRUE(All(none).empty());
    EXPECT_THROW((void)none.Last(), std::logic_error);
    EXPECT_THROW(none.Put(1), std::out_of_range);
    EXPECT_EQ(none.Count(), 0);
}

TEST(MinHeap, ExtractsInOrderAndFailsWhenEmpty) {
    MinHeap<int> heap;
    // Room for one element means that adding four below has to make the heap grow.
    EXPECT_EQ(heap.Capacity(), 1);
    EXPECT_TRUE(heap.IsEmpty());
    heap.AddRange(std::vector<int>{5, 3, 8, 1});
    std::vector<int> out;
    out.reserve(4);
    for (int i = 0; i < 4; ++i) {
        out.push_back(heap.Extract());
    }
    EXPECT_EQ(out, (std::vector<int>{1, 3, 5, 8}));
    // out_of_range derives from logic_error, so this check accepts either type, while Peek below
    // has to throw the narrower one.
    EXPECT_THROW(heap.Extract(), std::logic_error);
    EXPECT_TRUE(heap.IsEmpty());
    EXPECT_THROW((void)heap.Peek(), std::out_of_range);
    EXPECT_EQ(MinHeap<int>(10).Capacity(), 10);
}

TEST(MinHeap, AnAddedElementRisesAboveEqualOnes) {
    struct Item {
        int key;
        char name;
    };
    // A negative result puts a first. Keys 1 and 1 give 0, so the name has no say in the order.
    auto byKey = [](const Item& a, const Item& b) { return a.key - b.key; };
    MinHeap<Item, decltype(byKey)> heap(byKey);
    heap.Add({1, 'a'});
    heap.Add({1, 'b'});
    EXPECT_EQ(heap.Peek().name, 'b');
    EXPECT_EQ(heap.Extract().name, 'b');
    EXPECT_EQ(heap.Extract().name, 'a');
}

TEST(MinHeap, PushPopKeepsTheSizeAndTheSmallest) {
    MinHeap<int> heap;
    int value = 4;
    heap.Extract(value);
    EXPECT_EQ(value, 4) << "an empty heap leaves the value";
    heap.AddRange(std::vector<int>{2, 6});
    // With 2 and 6 in the heap, 1 is smaller than both and comes straight back. Then 5 goes in and
    // 2 comes out, which leaves 5 and 6.
    value = 1;
    heap.Extract(value);
    EXPECT_EQ(value, 1);
    value = 5;
    heap.Extract(value);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(heap.Count(), 2);
    EXPECT_EQ(heap.Extract(), 5);
}

TEST(FixedSizedQueue, DropsItsOldest) {
    FixedSizedQueue<char> queue(2);
    for (char c : {'a', 'b', 'c'}) {
        queue.Enqueue(c);
    }
    EXPECT_EQ(queue.Peek(), 'b');
    EXPECT_EQ(std::string(queue.begin(), queue.end()), "bc");
    EXPECT_EQ(queue.Dequeue(), 'b');

    FixedSizedQueue<char> none(0);
    none.Enqueue('a');
    EXPECT_EQ(none.Count(), 0);
    EXPECT_THROW((void)none.Peek(), std::logic_error);
    FixedSizedQueue<char> negative(-1);
    negative.Enqueue('a');
    EXPECT_EQ(negative.Count(), 0);
}

TEST(TemporaryList, ListsComeBackClearedAndAreLentLastInFirstOut) {
    const int* firstList = nullptr;
    {
        auto handle = TemporaryList<int>::Get();
        handle.List().assign({1, 2, 3});
        firstList = handle.List().data();
        handle.Dispose();
        EXPECT_THROW(handle.Dispose(), std::logic_error);
    }
    auto again = TemporaryList<int>::Get();
    EXPECT_TRUE(again.List().empty());
    EXPECT_GE(again.List().capacity(), 3u);
    EXPECT_EQ(again.List().data(), firstList);

    auto second = TemporaryList<int>::Get();
    // The element makes this list allocate storage of its own, so its address differs from that of
    // the list still lent to the first handle.
    second.List().push_back(1);
    const int* secondList = second.List().data();
    // The second list is given back last, so the next Get must return that one.
    again.Dispose();
    second.Dispose();
    EXPECT_EQ(TemporaryList<int>::Get().List().data(), secondList);
}

}  // namespace
