<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<!-- Play-time settings and calendar of the schedule editor. -->
<context>
    <name>Timeweave::CScheduleTimeFrame</name>
    <message>
        <source>shrink</source>
        <translation>shrink</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Week</source>
        <translation>Week</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Broadcast</source>
        <translation>Broadcast</translation>
    </message>
    <message>
        <source>10 minutes</source>
        <translation>10 minutes</translation>
    </message>
    <message>
        <source>15 minutes</source>
        <translation>15 minutes</translation>
    </message>
    <message>
        <source>30 minutes</source>
        <translation>30 minutes</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 hour</translation>
    </message>
    <message>
        <source>2 hour</source>
        <translation>2 hour</translation>
    </message>
    <message>
        <source>Maximum configurable %1 day.</source>
        <translation>Maximum configurable %1 day.</translation>
    </message>
    <message>
        <source>The start time should not be greater than or equal to the end time.</source>
        <translation>The start time should not be greater than or equal to the end time.</translation>
    </message>
    <message>
        <source>The interval between start time and end time should not be less than %1 minute.</source>
        <translation>The interval between start time and end time should not be less than %1 minute.</translation>
    </message>
    <message>
        <source>Program time should not overlap.</source>
        <translation>Program time should not overlap.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a time of day: type hours and minutes from 00:00 to 23:59.</source>
        <translation>&quot;%1&quot; is not a time of day: type hours and minutes from 00:00 to 23:59.</translation>
    </message>
    <message>
        <source>display</source>
        <translation>display</translation>
    </message>
    <message>
        <source>ScheduleEditorFrame</source>
        <translation>ScheduleEditorFrame</translation>
    </message>
    <message>
        <source>collocation method</source>
        <translation>collocation method</translation>
    </message>
    <message>
        <source>time interval </source>
        <translation>time interval </translation>
    </message>
    <message>
        <source>Selection time</source>
        <translation>Selection time</translation>
    </message>
    <message>
        <source>Program information </source>
        <translation>Program information </translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Playtime settings</source>
        <translation>Playtime settings</translation>
    </message>
    <message>
        <source>start time</source>
        <translation>start time</translation>
    </message>
    <message>
        <source>End time</source>
        <translation>End time</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>Timeweave::CScheduleTimeScene</name>
    <message>
        <source>The maximum number of programs that can be scheduled per day is %1.</source>
        <translation>The maximum number of programs that can be scheduled per day is %1.</translation>
    </message>
    <message>
        <source>Program time should not overlap.</source>
        <translation>Program time should not overlap.</translation>
    </message>
    <message>
        <source>Calendar programs should not be empty.</source>
        <translation>Calendar programs should not be empty.</translation>
    </message>
    <message>
        <source>monday</source>
        <translation>monday</translation>
    </message>
    <message>
        <source>tuesday</source>
        <translation>tuesday</translation>
    </message>
    <message>
        <source>wednesday</source>
        <translation>wednesday</translation>
    </message>
    <message>
        <source>thursday</source>
        <translation>thursday</translation>
    </message>
    <message>
        <source>friday</source>
        <translation>friday</translation>
    </message>
    <message>
        <source>saturday</source>
        <translation>saturday</translation>
    </message>
    <message>
        <source>sunday</source>
        <translation>sunday</translation>
    </message>
    <message>
        <source>0%1:</source>
        <translation>0%1:</translation>
    </message>
    <message>
        <source>%1:</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>0%1</source>
        <translation>0%1</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Day</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Are you sure to delete selected programs?</source>
        <translation>Are you sure to delete selected programs?</translation>
    </message>
</context>
<context>
    <name>Timeweave::CScheduleTimeItem</name>
    <message>
        <source>The interval between start time and end time should not be less than %1 minute.</source>
        <translation>The interval between start time and end time should not be less than %1 minute.</translation>
    </message>
    <message>
        <source>Time cannot overlap.</source>
        <translation>Time cannot overlap.</translation>
    </message>
</context>
<context>
    <name>Timeweave::CScheduleTimeGraphicsView</name>
    <message>
        <source>The editable days range from [%1 - %2] days.</source>
        <translation>The editable days range from [%1 - %2] days.</translation>
    </message>
</context>
</TS>
