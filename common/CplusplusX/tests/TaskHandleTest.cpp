/*
 * Checks which handle type the factories create and how handles move between numbered states. A
 * plain handle keeps no state, a priority handle starts in state 0, and copies of a general handle
 * act on one shared state. The last tests take apart the entity behind the states and see what it
 * answers when its parts are gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "CGeneralTaskHandle.h"
#include "CStateMachineEntity.h"
#include "CTaskPriorityHandle.h"
#include "TaskHandleFactory.h"

using namespace CplusplusX;

TEST(TaskHandle, DefaultPriorityGivesPlainHandleWithoutStates)
{
    const std::shared_ptr<CTaskHandle> pHandle = createTaskPriorityHandle(3);
    // typeid compares the exact dynamic type, so a derived handle would fail here.
    EXPECT_EQ(typeid(*pHandle), typeid(CTaskHandle));
    EXPECT_EQ(pHandle->priority(), 3);
    EXPECT_EQ(pHandle->state(), 0);
    EXPECT_TRUE(pHandle->cancel());
    EXPECT_EQ(pHandle->state(), 0);
    // Without a state machine a request is accepted but changes nothing, so true does not prove
    // that the state moved.
    EXPECT_TRUE(pHandle->transit(1));
    EXPECT_EQ(pHandle->state(), 0);
}

TEST(TaskHandle, OtherPriorityGivesPriorityHandle)
{
    const std::shared_ptr<CTaskHandle> pHandle = createTaskPriorityHandle(7);
    EXPECT_EQ(typeid(*pHandle), typeid(CTaskPriorityHandle));
    EXPECT_EQ(pHandle->priority(), 7);
    EXPECT_EQ(pHandle->state(), 0);
    EXPECT_TRUE(pHandle->cancel());

    const CTaskPriorityHandle copy(static_cast<const CTaskPriorityHandle&>(*pHandle));
    EXPECT_EQ(copy.priority(), 7);
    EXPECT_EQ(createTaskPriorityHandle(-2)->priority(), -2);
}

// Every transition from every state, walked on one handle and checked on a
// copy that shares its state machine.
TEST(TaskHandle, StateMachineTransitionsAreSharedByCopies)
{
    struct SStep
    {
        int nTarget;
        bool bAccepted;
        int nStateAfter;
    };
    // Each row starts from the state the row before it left, so order matters. State 0 leads to 1,
    // 2 or 3, state 1 to 2 or 3, state 3 only to 2, and state 2 only back to 0. Target 99 in state
    // 0 is accepted yet leaves the state at 0, whereas -1 in state 2 is refused.
    const std::vector<SStep> steps = {
        {0, false, 0}, {99, true, 0},  {1, true, 1},  {0, false, 1}, {1, false, 1}, {3, true, 3},
        {3, false, 3}, {1, false, 3},  {0, false, 3}, {2, true, 2},  {1, false, 2}, {3, false, 2},
        {2, false, 2}, {-1, false, 2}, {0, true, 0},  {2, true, 2},  {0, true, 0},  {3, true, 3},
        {2, true, 2},  {0, true, 0},   {1, true, 1},  {2, true, 2},
    };
    const std::shared_ptr<CGeneralTaskHandle> pSource = createGeneralTaskHandle(5);
    CGeneralTaskHandle copy(*pSource);
    EXPECT_EQ(copy.priority(), 5);
    EXPECT_EQ(pSource->state(), 0);

    for (std::size_t i = 0; i < steps.size(); ++i) {
        const SStep& step = steps[i];
        // Alternate the handle that drives the machine.
        CTaskHandle& driver = (i % 2 == 0) ? static_cast<CTaskHandle&>(*pSource) : copy;
        EXPECT_EQ(driver.transit(step.nTarget), step.bAccepted) << "step " << i << " to " << step.nTarget;
        EXPECT_EQ(pSource->state(), step.nStateAfter) << "step " << i;
        EXPECT_EQ(copy.state(), step.nStateAfter) << "step " << i;
    }
}

TEST(TaskHandle, CancelOnCopyCancelsSource)
{
    const auto pSource = createGeneralTaskHandle(5);
    CGeneralTaskHandle copy(*pSource);
    EXPECT_TRUE(copy.cancel());
    EXPECT_EQ(pSource->state(), 3);
    // Cancelling moves to state 3, and 3 to 3 is refused, so a second cancel fails through either
    // handle.
    EXPECT_FALSE(pSource->cancel());
    EXPECT_TRUE(pSource->transit(2));
    EXPECT_EQ(copy.state(), 2);
}

TEST(TaskHandle, EntityWithoutStateAcceptsEverythingAndReportsNoState)
{
    CStateMachineEntity entity;
    entity.m_pState.reset();
    EXPECT_EQ(entity.state(), CStateMachineEntity::NoState);
    // With no current state any target is accepted, but 42 creates none; target 1 below does.
    EXPECT_TRUE(entity.transit(42));
    EXPECT_EQ(entity.state(), CStateMachineEntity::NoState);
    EXPECT_TRUE(entity.transit(1));
    EXPECT_EQ(entity.state(), 1);
}

TEST(TaskHandle, StateRefusesEverythingOnceTheCellIsGone)
{
    CStateMachineEntity entity;
    // This extra reference keeps the state object alive after the entity drops its own.
    std::shared_ptr<CTaskEntityState> pState = entity.m_pState;
    entity.m_pCell.reset();
    entity.m_pState.reset();
    for (int nTarget = 0; nTarget <= 3; ++nTarget)
        EXPECT_FALSE(pState->canTransitTo(nTarget));
}
