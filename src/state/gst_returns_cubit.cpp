/*
 * Fetches a GSTR-1 return and publishes it both raw and parsed.
 */
#include "state/gst_returns_cubit.h"

#include "services/gst_return_service.h"

QCoro::Task<> GstReturnsCubit::getGstr1(GstPeriod period)
{
    publish(GstReturnsLoading{});
    FailureState failed = [](const std::exception& failure) { return GstReturnsError{api::messageOf(failure)}; };
    QCoro::Task<> loading = _load(period);
    co_await guarded("GSTR-1", std::move(loading), std::move(failed));
}

QCoro::Task<> GstReturnsCubit::_load(GstPeriod period)
{
    GstReturnService service;
    QCoro::Task<api::Reply> request = service.getGstr1(period);
    const api::Reply reply = co_await whileAlive(std::move(request));
    // A reader's exception leaves here before any view is published, and guarded turns it into
    // GstReturnsError.
    Gstr1Review review = Gstr1Review::fromMap(reply.body);
    // The body is copied once; copies of the state then share it through the pointer.
    publish(GstReturnsView{.reply = std::make_shared<const models::json>(reply.body), .review = std::move(review)});
}
